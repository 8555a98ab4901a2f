// A default program for web and mail addresses on a throw-away desktop: a small script registered
// in its HOME that writes down every address it is handed, so a test can see what left the reader.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

/**
 * Registers the script as the default program of `schemes` on `desk`; answers a function that
 * reads the addresses handed to it so far, in order.
 */
export function registerUrlHandler(desk, schemes = ['http', 'https', 'mailto']) {
  const log = join(desk.root, 'opened.txt');
  const script = join(desk.root, 'handler.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  const apps = join(desk.dataHome, 'applications');
  mkdirSync(apps, { recursive: true });
  writeFileSync(join(apps, 'leafmere-test-handler.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=Test handler', `Exec=${script} %u`, 'NoDisplay=true',
    `MimeType=${schemes.map((s) => `x-scheme-handler/${s};`).join('')}`, '',
  ].join('\n'));
  writeFileSync(join(desk.home, '.config', 'mimeapps.list'), [
    '[Default Applications]', ...schemes.map((s) => `x-scheme-handler/${s}=leafmere-test-handler.desktop`), '',
  ].join('\n'));
  return () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []);
}

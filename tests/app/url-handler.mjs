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
  // Beside each address, the engine's switches as the program sees them (handlerSwitches).
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`
    + `printf '%s GDK_GL=%s WEBKIT_DISABLE_DMABUF_RENDERER=%s\\n' "$1" "\${GDK_GL-unset}" "\${WEBKIT_DISABLE_DMABUF_RENDERER-unset}" >> '${log}.env'\n`);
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

/** Each address the handler was given, with GDK_GL and WEBKIT_DISABLE_DMABUF_RENDERER as it saw them. */
export function handlerSwitches(desk) {
  const log = join(desk.root, 'opened.txt.env');
  return existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : [];
}

// The reader as a desktop installs it: `cmake --install` into a throw-away prefix, then the
// installed files checked with the desktop's own validators, and a PDF handed to the desktop's
// launchers (xdg-open, gio launch) starting the installed executable on that document.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { startDesktop, waitFor, runTool, REPO, LEAFMERE_BIN } from './harness.mjs';

const APP_ID = 'com.tovaro.app';
const BUILD_DIR = dirname(LEAFMERE_BIN);
const FIXTURES = join(REPO, 'tests', 'fixtures', 'out');

let prefix;
let share;

/** The keys of a desktop entry's [Desktop Entry] group. */
function desktopEntryKeys(text) {
  const keys = {};
  let inGroup = false;
  for (const line of text.split('\n')) {
    if (line.startsWith('[')) inGroup = line === '[Desktop Entry]';
    else if (inGroup && line.includes('=')) keys[line.slice(0, line.indexOf('='))] = line.slice(line.indexOf('=') + 1);
  }
  return keys;
}

/** True while the process lives (a zombie waiting for its parent counts as ended). */
function isRunning(pid) {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

function fixture(name) {
  const path = join(FIXTURES, name);
  assert.ok(existsSync(path), `${path} is missing: run node tests/fixtures/make-fixtures.mjs`);
  return path;
}

before(async () => {
  assert.ok(existsSync(join(BUILD_DIR, 'cmake_install.cmake')), `${BUILD_DIR} is not a configured build folder`);
  prefix = mkdtempSync(join(tmpdir(), 'leafmere-prefix-'));
  share = join(prefix, 'share');
  const install = await runTool('cmake', ['--install', BUILD_DIR, '--prefix', prefix]);
  assert.equal(install.code, 0, install.stdout + install.stderr);
});

after(() => {
  if (prefix) rmSync(prefix, { recursive: true, force: true });
});

test('the installed desktop entry, icons and metainfo are valid and name each other', async () => {
  const entryPath = join(share, 'applications', `${APP_ID}.desktop`);
  const metainfoPath = join(share, 'metainfo', `${APP_ID}.metainfo.xml`);

  const desktopCheck = await runTool('desktop-file-validate', [entryPath]);
  assert.equal(desktopCheck.code, 0, desktopCheck.stdout + desktopCheck.stderr);
  assert.equal((desktopCheck.stdout + desktopCheck.stderr).trim(), '', 'desktop-file-validate has remarks');
  const metainfoCheck = await runTool('appstreamcli', ['validate', '--no-net', '--no-color', metainfoPath]);
  assert.equal(metainfoCheck.code, 0, metainfoCheck.stdout + metainfoCheck.stderr);

  const entry = desktopEntryKeys(readFileSync(entryPath, 'utf8'));
  // Exec names the installed executable itself, so the entry works whatever PATH holds.
  const executable = join(prefix, 'bin', 'leafmere');
  assert.equal(entry.Exec, `${executable} %U`);
  assert.equal(entry.TryExec, executable);
  assert.ok(statSync(executable).mode & 0o111, 'the installed executable is not executable');
  assert.equal(entry.MimeType, 'application/pdf;');

  for (const size of [32, 128, 256]) {
    const png = join(share, 'icons', 'hicolor', `${size}x${size}`, 'apps', `${entry.Icon}.png`);
    const { stdout, code } = await runTool('identify', ['-format', '%w %h %m', png]);
    assert.equal(code, 0, `${png} is missing or unreadable`);
    assert.equal(stdout.trim(), `${size} ${size} PNG`);
  }
  assert.ok(existsSync(join(share, 'icons', 'hicolor', 'scalable', 'apps', `${entry.Icon}.svg`)));

  const metainfo = readFileSync(metainfoPath, 'utf8');
  assert.match(metainfo, new RegExp(`<launchable type="desktop-id">${APP_ID}\\.desktop</launchable>`));
  assert.match(metainfo, new RegExp(`<icon type="stock">${entry.Icon}</icon>`));
  assert.match(metainfo, /<mediatype>application\/pdf<\/mediatype>/);
  const version = JSON.parse(readFileSync(join(REPO, 'package.json'), 'utf8')).version;
  assert.match(metainfo, new RegExp(`<release version="${version.replaceAll('.', '\\.')}"`));
});

// Each launcher as a desktop uses it: xdg-open hands the entry a path, GIO (file managers) a
// file URL. The document sits in a folder whose name needs quoting on a command line.
const LAUNCHERS = [
  { name: 'xdg-open with a path', file: 'xdg-open', args: (entry, pdf) => [pdf] },
  { name: 'gio launch with a file URL', file: 'gio', args: (entry, pdf) => ['launch', entry, pathToFileURL(pdf).href] },
];

test('a PDF handed to the desktop opens in the installed reader, whose window the entry claims', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  // The throw-away prefix is where the desktop looks for entries, and the entry is the
  // default program for PDF files.
  const env = { XDG_DATA_DIRS: `${share}:/usr/share` };
  writeFileSync(join(desk.home, '.config', 'mimeapps.list'), `[Default Applications]\napplication/pdf=${APP_ID}.desktop\n`);
  const entryPath = join(share, 'applications', `${APP_ID}.desktop`);
  const entry = desktopEntryKeys(readFileSync(entryPath, 'utf8'));

  const query = await runTool('xdg-mime', ['query', 'default', 'application/pdf'], { ...desk.env, ...env });
  assert.equal(query.stdout.trim(), `${APP_ID}.desktop`);

  const folder = join(desk.root, 'my books');
  mkdirSync(folder);
  for (const [i, launcher] of LAUNCHERS.entries()) {
    await t.test(launcher.name, async () => {
      const pdf = join(folder, `reading list ${i + 1}.pdf`);
      copyFileSync(fixture(i === 0 ? 'pages-12.pdf' : 'one-page.pdf'), pdf);

      const run = desk.launch(launcher.args(entryPath, pdf), { bin: launcher.file, env });
      await waitFor(() => desk.readDataJson()?.recents?.[0]?.path === pdf, { timeout: 30000, what: `${pdf} first in recents` });

      const win = await desk.waitForWindow();
      const props = (await runTool('xprop', ['-id', win, 'WM_CLASS', '_GTK_APPLICATION_ID', '_NET_WM_PID', '_NET_WM_ICON'], desk.env)).stdout;
      // Docks match the window to the entry by its class, and by the application id.
      const wmClass = /WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"/.exec(props);
      assert.ok(wmClass, props);
      assert.equal(wmClass[2], entry.StartupWMClass);
      assert.match(props, new RegExp(`_GTK_APPLICATION_ID\\(UTF8_STRING\\) = "${APP_ID}"`));
      // The window carries the reader's own 32-pixel icon.
      assert.match(props, /_NET_WM_ICON\(CARDINAL\) = \s*Icon \(32 x 32\)/);
      // It is the installed executable that runs, not the build's.
      const pid = Number(/_NET_WM_PID\(CARDINAL\) = (\d+)/.exec(props)?.[1]);
      assert.equal(realpathSync(`/proc/${pid}/exe`), realpathSync(join(prefix, 'bin', 'leafmere')));

      await desk.closeWindow();
      await waitFor(() => !isRunning(pid), { what: 'the reader ended' });
      // xdg-open waits for the reader and answers its status; gio returns once it started it.
      assert.equal(await run.waitForExit(), 0);
    });
  }
});

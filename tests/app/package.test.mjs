// The reader as Debian installs it: the package that the build's `package` target writes,
// checked for what it holds and declares, unpacked into a throw-away root and started there,
// and, when the suite runs as root (a fresh CI machine), installed with apt, opened from the
// desktop's own launcher and removed again without a trace.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, realpathSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { gunzipSync } from 'node:zlib';
import { dirname, join } from 'node:path';
import { startDesktop, waitFor, runTool, REPO, LEAFMERE_BIN } from './harness.mjs';
import { webProcessOf } from './page-driver.mjs';

const APP_ID = 'com.tovaro.app';
const BUILD_DIR = dirname(LEAFMERE_BIN);
const FIXTURES = join(REPO, 'tests', 'fixtures', 'out');
const MODULE = 'libleafmere-bytes.so';
const VERSION = JSON.parse(readFileSync(join(REPO, 'package.json'), 'utf8')).version;
const PDFJS = join(REPO, 'node_modules', 'pdfjs-dist');
const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

let deb;
let root;

async function run(file, args, { env = {}, ...options } = {}) {
  const result = await runTool(file, args, { ...process.env, ...env }, options);
  assert.equal(result.code, 0, `${file} ${args.join(' ')}:\n${result.stdout}${result.stderr}`);
  return result.stdout;
}

function fixture(name) {
  const path = join(FIXTURES, name);
  assert.ok(existsSync(path), `${path} is missing: run node tests/fixtures/make-fixtures.mjs`);
  return path;
}

/** The files the reader's web process has mapped (its libraries among them). */
function mappedFiles(appPid) {
  const pid = webProcessOf(appPid);
  assert.ok(pid, 'the reader has a web process');
  return readFileSync(`/proc/${pid}/maps`, 'utf8');
}

before(async () => {
  // The suite has built everything already, so this only stages and packs.
  await run('cmake', ['--build', BUILD_DIR, '--target', 'package'], { timeout: 600000 });
  const arch = (await run('dpkg', ['--print-architecture'])).trim();
  deb = join(BUILD_DIR, `leafmere_${VERSION}_${arch}.deb`);
  assert.ok(existsSync(deb), `${deb} was not written`);
  root = mkdtempSync(join(tmpdir(), 'leafmere-root-'));
  await run('dpkg', ['-x', deb, root]);
});

after(() => {
  if (root) rmSync(root, { recursive: true, force: true });
});

test('the package holds the reader under /usr, needs no scripts and declares what it runs on', async () => {
  const paths = (await run('dpkg-deb', ['--contents', deb]))
    .split('\n').filter(Boolean).map((line) => line.slice(line.indexOf('./') + 1).replace(/\/$/, ''));
  for (const path of [
    '/usr/bin/leafmere',
    `/usr/lib/leafmere/${MODULE}`,
    `/usr/share/applications/${APP_ID}.desktop`,
    `/usr/share/metainfo/${APP_ID}.metainfo.xml`,
    ...[32, 128, 256].map((size) => `/usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`),
    `/usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg`,
    '/usr/share/man/man1/leafmere.1.gz',
    '/usr/share/doc/leafmere/copyright',
    '/usr/share/doc/leafmere/changelog.gz',
  ]) assert.ok(paths.includes(path), `${path} is in the package`);
  // Everything under /usr; no cache that the desktop's own triggers own (staging refreshed none).
  assert.deepEqual(paths.filter((p) => p !== '/' && p !== '' && !p.startsWith('/usr')), []);
  assert.deepEqual(paths.filter((p) => /(icon-theme|mimeinfo)\.cache$/.test(p)), []);
  // Caches are refreshed by dpkg triggers, so there is nothing to run at installation.
  const info = await run('dpkg-deb', ['--info', deb]);
  assert.doesNotMatch(info, /\b(preinst|postinst|prerm|postrm|triggers)\b/, info);

  const field = async (name) => (await run('dpkg-deb', ['--field', deb, name])).trim();
  assert.equal(await field('Package'), 'leafmere');
  assert.equal(await field('Version'), VERSION);
  // From the libraries the executable and the extension link.
  const depends = await field('Depends');
  for (const library of ['libwebkit2gtk-4.1-0', 'libgtk-3-0', 'libglib2.0-0', 'libbrotli1', 'libstdc++6']) {
    assert.match(depends, new RegExp(`(^|, )${library.replaceAll('.', '\\.').replaceAll('+', '\\+')}( |,|$)`), depends);
  }
  assert.equal(await field('Recommends'), 'fonts-noto-core, fonts-wqy-microhei');

  // The changelog's newest entry is this version's.
  const changelog = join(root, 'usr', 'share', 'doc', 'leafmere', 'changelog.gz');
  assert.equal(/^leafmere \(([^)]+)\)/.exec(gunzipSync(readFileSync(changelog)).toString())?.[1], VERSION);

  // The desktop entry names the installed executable, not the folder the package was staged in.
  const entry = readFileSync(join(root, 'usr', 'share', 'applications', `${APP_ID}.desktop`), 'utf8');
  assert.match(entry, /^Exec=\/usr\/bin\/leafmere %U$/m);
  assert.match(entry, /^TryExec=\/usr\/bin\/leafmere$/m);
  // The metainfo, its launchable entry and its icon, as a software centre reads them from the tree.
  const tree = await runTool('appstreamcli', ['validate-tree', '--no-net', '--no-color', join(root, 'usr')]);
  assert.equal(tree.code, 0, tree.stdout + tree.stderr);
  assert.doesNotMatch(tree.stdout, /^\s*[EW]: /m, tree.stdout);
  // Shipped without debugging sections.
  for (const binary of ['usr/bin/leafmere', `usr/lib/leafmere/${MODULE}`]) {
    assert.match(await run('file', ['-b', join(root, binary)]), /, stripped/, binary);
  }
});

test('the package passes lintian without errors', async () => {
  const { code, stdout, stderr } = await runTool('lintian', ['--tag-display-limit', '0', deb]);
  assert.deepEqual(stdout.split('\n').filter((line) => line.startsWith('E: ')), [], stdout + stderr);
  // It ends with 0 only when it checked the package and found no error.
  assert.equal(code, 0, stdout + stderr);
});

test('the copyright file carries every notice that the PDF.js package ships', () => {
  const copyright = readFileSync(join(root, 'usr', 'share', 'doc', 'leafmere', 'copyright'), 'utf8');
  assert.match(copyright, /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/$/m);
  assert.match(copyright, /^Files: \*\nCopyright: 2026 The Leafmere developers\nLicense: MIT$/m);
  // Each notice's own copyright lines (its holders) appear, so a decoder or data folder that
  // a new PDF.js brings with a notice of its own cannot go unnamed.
  const flat = copyright.replace(/\s+/g, ' ');
  const notices = ['cmaps', 'standard_fonts', 'wasm', 'iccs']
    .flatMap((dir) => readdirSync(join(PDFJS, dir)).filter((f) => f.startsWith('LICENSE')).map((f) => join(dir, f)));
  assert.ok(notices.length >= 6, notices.join(' '));
  for (const notice of notices) {
    const holders = readFileSync(join(PDFJS, notice), 'utf8').split('\n')
      .map((line) => /copyright:? (?:\(c\) )?(\d{4}(?:-\d{4})?,? .*)$/i.exec(line.replace(/^[\s/*%]*(Copyright: )?/, ''))?.[1])
      .filter(Boolean)
      .map((holder) => holder.replace(/[.,]?\s*All rights reserved\.?$/, '').replace(/^(\d{4}(?:-\d{4})?),/, '$1').trim());
    for (const holder of holders) assert.ok(flat.includes(holder), `${notice}: "${holder}" is named`);
  }
  for (const licence of ['Apache-2.0', 'BSD-3-clause-Adobe', 'BSD-3-clause-PDFium', 'OFL-1.1', 'CC0-1.0', 'BSD-2-clause-OpenJPEG', 'BSD-2-clause', 'MIT']) {
    assert.match(copyright, new RegExp(`^License: ${licence.replaceAll('.', '\\.')}\\n `, 'm'), `${licence} has its text`);
  }
});

test('unpacked with dpkg -x, the executable loads its extension from <root>/usr/lib/leafmere and opens a PDF', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const pdf = join(desk.root, 'book.pdf');
  copyFileSync(fixture('pages-12.pdf'), pdf);
  const app = desk.launch([pdf], { bin: join(root, 'usr', 'bin', 'leafmere') });
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.path === pdf, { timeout: 30000, what: `${pdf} first in recents` });
  assert.ok(mappedFiles(app.pid).includes(join(root, 'usr', 'lib', 'leafmere', MODULE)),
    'the web process loaded the unpacked extension');
  assert.doesNotMatch(app.output(), /not found beside the executable/);
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

const asRoot = process.getuid?.() === 0;

test('installed with apt, it opens a PDF from the desktop launcher and apt remove takes every file away',
  { skip: !asRoot && 'needs root to install packages' }, async (t) => {
    const already = await runTool('dpkg-query', ['-W', '-f=${Status}', 'leafmere']);
    if (/ installed$/.test(already.stdout)) {
      t.skip('a leafmere package is installed already; this test does not replace it');
      return;
    }
    const packaged = (await run('dpkg-deb', ['--contents', deb]))
      .split('\n').filter(Boolean).map((line) => line.slice(line.indexOf('./') + 1).replace(/\/$/, '') || '/');
    const existedBefore = new Set(packaged.filter((path) => existsSync(path)));

    const apt = (args) => run('apt-get', ['-y', '-q', '-o', 'DPkg::Lock::Timeout=300', ...args],
      { env: { DEBIAN_FRONTEND: 'noninteractive' }, timeout: 600000 });
    await apt(['install', deb]);
    let installed = true;
    t.after(async () => {
      if (installed) await runTool('apt-get', ['-y', '-q', 'remove', 'leafmere'], { ...process.env, DEBIAN_FRONTEND: 'noninteractive' });
    });
    const listed = (await run('dpkg', ['-L', 'leafmere'])).split('\n').filter(Boolean).map((path) => (path === '/.' ? '/' : path));
    assert.ok(listed.includes('/usr/bin/leafmere') && listed.includes(`/usr/lib/leafmere/${MODULE}`), listed.join('\n'));

    const desk = await startDesktop();
    t.after(() => desk.stop());
    // The desktop offers the installed entry for PDF files, and takes it as the default.
    const registered = await run('gio', ['mime', 'application/pdf'], { env: desk.env });
    assert.match(registered, new RegExp(`Registered applications:[^]*\\b${APP_ID}\\.desktop`), registered);
    await run('gio', ['mime', 'application/pdf', `${APP_ID}.desktop`], { env: desk.env });
    assert.match(await run('gio', ['mime', 'application/pdf'], { env: desk.env }),
      new RegExp(`^Default application for .application/pdf.: ${APP_ID}\\.desktop$`, 'm'));

    const pdf = join(desk.root, 'a book.pdf');
    copyFileSync(fixture('pages-12.pdf'), pdf);
    desk.launch(['open', pdf], { bin: 'gio' });
    await waitFor(() => desk.readDataJson()?.recents?.[0]?.path === pdf, { timeout: 30000, what: `${pdf} first in recents` });
    const win = await desk.waitForWindow();
    const props = (await runTool('xprop', ['-id', win, '_NET_WM_PID'], desk.env)).stdout;
    const pid = Number(/_NET_WM_PID\(CARDINAL\) = (\d+)/.exec(props)?.[1]);
    assert.equal(realpathSync(`/proc/${pid}/exe`), '/usr/bin/leafmere');
    assert.ok(mappedFiles(pid).includes(`/usr/lib/leafmere/${MODULE}`), 'the web process loaded the installed extension');
    await desk.closeWindow();
    await waitFor(() => !existsSync(`/proc/${pid}`) || /^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8')),
      { what: 'the reader ended' });

    await apt(['remove', 'leafmere']);
    installed = false;
    const left = packaged.filter((path) => !existedBefore.has(path) && existsSync(path));
    assert.deepEqual(left, [], 'files of the package left behind');
    assert.deepEqual(listed.filter((path) => !existedBefore.has(path) && existsSync(path)), []);
    // And no longer offers it.
    assert.doesNotMatch(await run('gio', ['mime', 'application/pdf'], { env: desk.env }), new RegExp(`${APP_ID}\\.desktop`));
  });

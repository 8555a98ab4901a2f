// The reader as a user starts it: one window of the configured size with the start screen
// painted, a clean console, a second start that only forwards, and a close that ends the
// process with status 0 after the page has written its last change.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDesktop, waitFor, runTool, REPO, LEAFMERE_BIN } from './harness.mjs';
import { launchDriven } from './page-driver.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const FIXTURES = join(REPO, 'tests', 'fixtures', 'out');

function fixture(name) {
  const path = join(FIXTURES, name);
  assert.ok(existsSync(path), `${path} is missing: run node tests/fixtures/make-fixtures.mjs`);
  return path;
}

function consoleProblems(app) {
  return app
    .consoleMessages()
    .filter((m) => m.level === 'ERROR' || /fake worker/i.test(m.text))
    .map((m) => `${m.level} ${m.text} (${m.source}:${m.line})`);
}

/**
 * Screenshots of window `win` until it shows more than one colour (the interface has painted);
 * answers the colours of the single-colour frames seen before that, as "srgb(r,g,b)".
 */
async function coloursBeforeFirstPaint(desk, win) {
  const seen = new Set();
  const path = join(desk.root, 'first-frames.png');
  await waitFor(async () => {
    await desk.screenshot(path, win);
    const { stdout } = await runTool('convert', [path, '-format', '%k %[pixel:p{5,5}]', 'info:']);
    const [count, colour] = stdout.trim().split(' ');
    if (Number(count) > 1) return true;
    // Even the frame the X server fills on mapping, before the toolkit draws, is paper.
    seen.add(colour);
    return false;
  }, { timeout: 20000, interval: 20, what: 'a painted start screen' });
  return [...seen];
}

async function waitForRecent(desk, path) {
  return waitFor(() => desk.readDataJson()?.recents?.[0]?.path === path, { timeout: 30000, what: `${path} first in recents` });
}

test('the first start shows one painted 1100×800 window; a second start only forwards; closing exits 0', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());

  const app = desk.launch();
  const win = await desk.waitForWindow();
  const geometry = await desk.windowGeometry(win);
  assert.equal(geometry.width, 1100);
  assert.equal(geometry.height, 800);

  // Until the interface paints, the window is the paper of the start screen, never the theme's
  // grey; WebKit paints a moment after the page is ready, in more than one colour.
  for (const colour of await coloursBeforeFirstPaint(desk, win)) assert.equal(colour, 'srgb(244,236,216)');
  await app.waitForConsole(BOOT_DONE);

  await t.test('a second start without a document exits 0 and changes nothing', async () => {
    const before = desk.readDataText();
    const second = desk.launch(['--some-option', join(desk.root, 'missing.pdf'), '/etc/hostname']);
    assert.equal(await second.waitForExit(), 0);
    assert.deepEqual(await desk.windows(), [win]);
    assert.deepEqual(await desk.windowGeometry(win), geometry);
    assert.equal(desk.readDataText(), before);
    assert.equal(second.lines.length, 0, second.output());
  });

  await t.test('a second start with a PDF brings the minimized window back and opens the document there', async () => {
    const pdf = fixture('one-page.pdf');
    await runTool('xdotool', ['windowminimize', '--sync', win], desk.env);
    await waitFor(async () => (await desk.windowGeometry(win)).mapState !== 'IsViewable', { what: 'the window minimized' });

    const second = desk.launch([pdf]);
    assert.equal(await second.waitForExit(), 0);
    await waitFor(async () => (await desk.windowGeometry(win)).mapState === 'IsViewable', { what: 'the window shown again' });
    await waitForRecent(desk, pdf);
    assert.deepEqual(await desk.windows(), [win]);
  });

  await t.test('a change made just before closing is written, then the process exits 0', async () => {
    const spreadBefore = desk.readDataJson()?.settings?.spread;
    await desk.key('d'); // toggles the stored spread setting
    await desk.closeWindow();
    assert.equal(await app.waitForExit(), 0);
    assert.notEqual(desk.readDataJson()?.settings?.spread, spreadBefore);
    assert.deepEqual(await desk.windows(), []);
  });

  assert.deepEqual(consoleProblems(app), []);
});

test('a page slow to finish before closing: the window leaves the screen at once, and its late write lands', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const app = launchDriven(desk);
  await app.waitForConsole(BOOT_DONE);
  const win = await desk.waitForWindow();
  // A page busy for longer than a second before it can write, as on a loaded machine.
  await app.evaluate(`
    const { store } = await import('app://main/reader/store/store.js');
    __LEAFMERE__.onBeforeClose(async () => {
      await new Promise((r) => setTimeout(r, 1500));
      store.data.settings.spread = true;
      await store.flush();
    });
    return true;
  `);
  assert.notEqual(desk.readDataJson()?.settings?.spread, true);

  await desk.closeWindow();
  await waitFor(async () => (await desk.windowGeometry(win).catch(() => ({}))).mapState !== 'IsViewable',
    { interval: 20, what: 'the window off screen' });
  assert.equal(app.exitCode, undefined, 'the process waits for the page out of sight');
  assert.equal(await app.waitForExit(), 0);
  assert.equal(desk.readDataJson()?.settings?.spread, true);
});

test('a document named at launch opens through the asset scheme with the real PDF.js worker', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const pdf = fixture('pages-12.pdf');

  const app = desk.launch(['-x', `"${pdf}"`, fixture('one-page.pdf')]);
  await app.waitForConsole(BOOT_DONE);
  await waitForRecent(desk, pdf);
  // Only the first document opens.
  const { recents } = desk.readDataJson();
  assert.equal(recents.length, 1, JSON.stringify(recents.map((r) => r.path)));
  assert.deepEqual(consoleProblems(app), []);

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

test('documents whose file names are not UTF-8 open, from the first start and from a second', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const folder = join(desk.root, 'docs');
  mkdirSync(folder);
  // Latin-1 names, "café.pdf" and "naïve.pdf", as an older system wrote them.
  const documents = [
    { escaped: 'caf\\xE9.pdf', bytes: [0x63, 0x61, 0x66, 0xe9], text: 'caf\uFFFD.pdf', source: 'pages-12.pdf' },
    { escaped: 'na\\xEFve.pdf', bytes: [0x6e, 0x61, 0xef, 0x76, 0x65], text: 'na\uFFFDve.pdf', source: 'one-page.pdf' },
  ];
  for (const { bytes, source } of documents) {
    copyFileSync(fixture(source), Buffer.concat([Buffer.from(`${folder}/`), Buffer.from(bytes), Buffer.from('.pdf')]));
  }
  // Node passes arguments on as UTF-8; the shell turns the escapes into the raw bytes.
  const withRawName = ({ escaped }) => ({ wrap: ['/bin/bash', '-c', 'exec "$0" "$(printf %b "$1")"'], args: [`${folder}/${escaped}`] });

  const first = withRawName(documents[0]);
  const app = desk.launch(first.args, { wrap: first.wrap });
  await app.waitForConsole(BOOT_DONE);
  await waitForRecent(desk, `${folder}/${documents[0].text}`);

  const second = withRawName(documents[1]);
  const again = desk.launch(second.args, { wrap: second.wrap });
  assert.equal(await again.waitForExit(), 0);
  await waitForRecent(desk, `${folder}/${documents[1].text}`);
  assert.deepEqual(consoleProblems(app), []);
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);

  // The next run knows the files only by their texts, as a recent card holds them.
  const later = launchDriven(desk);
  await later.waitForConsole(BOOT_DONE);
  const read = await later.evaluate(`
    const path = ${JSON.stringify(`${folder}/${documents[0].text}`)};
    const size = await __LEAFMERE__.invoke('pdf_file_size', { path });
    const head = await __LEAFMERE__.invoke('read_pdf_chunk', { path, offset: 0, len: 5 });
    return { size, head: String.fromCharCode(...new Uint8Array(head)) };`);
  assert.deepEqual(read, { size: statSync(fixture(documents[0].source)).size, head: '%PDF-' });
  await desk.closeWindow();
  assert.equal(await later.waitForExit(), 0);
});

test('without a session bus the reader runs as a lone instance', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const app = desk.launch([], { env: { DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(desk.root, 'no-bus')}` } });
  await app.waitForConsole(BOOT_DONE);
  await desk.waitForWindow();
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

test('the executable carries its interface: it runs from another folder with ui/ out of reach', async (t) => {
  const unshare = await runTool('unshare', ['--mount', '--propagation', 'private', 'true']);
  if (unshare.code !== 0) {
    t.skip('cannot hide ui/ here (unshare needs mount namespaces)');
    return;
  }
  const desk = await startDesktop();
  const elsewhere = mkdtempSync(join(tmpdir(), 'leafmere-bin-'));
  t.after(async () => {
    await desk.stop();
    rmSync(elsewhere, { recursive: true, force: true });
  });
  const bin = join(elsewhere, 'leafmere');
  copyFileSync(LEAFMERE_BIN, bin);

  // An empty file system over the source tree's ui/, for this process only.
  const hide = `mount -t tmpfs none "${join(REPO, 'ui')}" && exec "$0" "$@"`;
  const app = desk.launch([], { bin, cwd: elsewhere, wrap: ['unshare', '--mount', '--propagation', 'private', 'sh', '-c', hide] });
  await app.waitForConsole(BOOT_DONE);
  const win = await desk.waitForWindow();
  await waitFor(async () => (await desk.windowColourCount(win)) > 1, { timeout: 20000, what: 'a painted start screen' });
  assert.deepEqual(consoleProblems(app), []);

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

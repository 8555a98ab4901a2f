// Recent documents and drops in the real reader: two documents opened by launch (first start,
// then a second start) join data.json's recent list with JPEG thumbnails and come back as two
// cards on the start screen; a locked one, opened by a second start with its password typed
// into the box, prints, joins without a picture and leaves its password nowhere; only files let
// go over the window open, and a drag of anything else leaves the start screen as it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDesktop, waitFor, runTool, REPO } from './harness.mjs';
import { buildDragSource } from './drag-source.mjs';
import { qpdfEncrypt } from '../fixtures/pdf-builders.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const FIXTURES = join(REPO, 'tests', 'fixtures', 'out');
const JPEG_URL = /^data:image\/jpeg;base64,[A-Za-z0-9+/]+=*$/;

/** Copies fixtures under new names into a folder of the throw-away desktop. */
function documents(desk, names) {
  const folder = join(desk.root, 'docs');
  mkdirSync(folder, { recursive: true });
  return Object.entries(names).map(([name, fixture]) => {
    const source = join(FIXTURES, fixture);
    assert.ok(existsSync(source), `${source} is missing: run node tests/fixtures/make-fixtures.mjs`);
    const path = join(folder, name);
    copyFileSync(source, path);
    return path;
  });
}

const recentPaths = (desk) => (desk.readDataJson()?.recents ?? []).map((r) => r.path);

/**
 * Every regular file under `folders` that holds `text` in UTF-8 or UTF-16 (the web engine's
 * stores keep text in either). Answers { searched, hits }. A file gone while the folders are
 * walked (the reader still writes its run folder) is skipped.
 */
function filesHolding(folders, text) {
  const needles = [Buffer.from(text, 'utf8'), Buffer.from(text, 'utf16le')];
  const hits = [];
  let searched = 0;
  const walk = (dir) => {
    let entries = [];
    try { entries = readdirSync(dir, { withFileTypes: true }); } catch { return; }
    for (const entry of entries) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      if (!entry.isFile()) continue;
      try {
        const bytes = readFileSync(path);
        searched += 1;
        if (needles.some((needle) => bytes.includes(needle))) hits.push(path);
      } catch {
        // removed meanwhile
      }
    }
  };
  for (const folder of folders) walk(folder);
  return { searched, hits };
}

/**
 * The thumbnails shown in a window: blobs of page white in the 3:4 frame of a recent card,
 * found in a screenshot. The start screen's paper is far from white, so only pictures count.
 */
async function cardPictures(desk, win, name) {
  const shot = await desk.screenshot(join(desk.root, `${name}.png`), win);
  const { stdout, code, stderr } = await runTool('convert', [
    shot, '-fuzz', '3%', '-fill', 'black', '+opaque', '#ffffff', '-fill', 'white', '-opaque', '#ffffff',
    '-define', 'connected-components:verbose=true', '-connected-components', '8', 'null:',
  ]);
  if (code !== 0) throw new Error(stderr);
  // Lines such as "  12: 118x157+470+512 528.7,590.1 15021 srgb(255,255,255)".
  return stdout.split('\n')
    .map((line) => /^\s*\d+: (\d+)x(\d+)\+(\d+)\+(\d+) \S+ \d+ (?:srgb|gray)\((?:255,255,255|255)\)/.exec(line))
    .filter(Boolean)
    .map(([, w, h, x, y]) => ({ width: Number(w), height: Number(h), x: Number(x), y: Number(y) }))
    .filter((box) => box.width >= 80 && box.height / box.width > 1.2 && box.height / box.width < 1.45);
}

test('documents opened by launch join the recent list, a locked one without picture or trace of its password', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const [first, second] = documents(desk, { 'first.pdf': 'pages-12.pdf', 'second.pdf': 'outline.pdf' });

  const app = desk.launch([first]);
  const win = await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => recentPaths(desk)[0] === first, { timeout: 30000, what: 'the first document in the recent list' });

  const again = desk.launch([second]);
  assert.equal(await again.waitForExit(), 0, 'the second start hands its document over and ends');
  await waitFor(() => recentPaths(desk).join() === [second, first].join(), { timeout: 30000, what: 'both documents, the second in front' });

  const { recents } = desk.readDataJson();
  for (const [record, path, name] of [[recents[0], second, 'second.pdf'], [recents[1], first, 'first.pdf']]) {
    assert.equal(record.path, path);
    assert.equal(record.name, name);
    assert.ok(Number.isInteger(record.ts) && Number.isInteger(record.size) && record.size > 0);
    assert.match(record.thumb, JPEG_URL, `${name} has a JPEG thumbnail`);
  }

  // A locked document by a second start: the box asks, the password is typed through XTEST, and
  // the document opens. A password of its own, so that any copy of it left anywhere is found.
  const password = `Lm${randomBytes(8).toString('hex')}`;
  const locked = join(desk.root, 'docs', 'locked.pdf');
  writeFileSync(locked, qpdfEncrypt(readFileSync(join(FIXTURES, 'pages-12.pdf')), { user: password, owner: `${password}-owner` }));
  const third = desk.launch([locked]);
  assert.equal(await third.waitForExit(), 0);
  await app.waitForConsole(/CONSOLE \w+ leafmere: password asked/);
  await desk.activateWindow(win);
  const typed = await runTool('xdotool', ['type', '--delay', '30', password], desk.env);
  assert.equal(typed.code, 0, typed.stderr);
  await desk.keyToWindow(win, 'Return');
  await waitFor(() => recentPaths(desk)[0] === locked, { timeout: 30000, what: 'the locked document open and in front' });
  const lockedKey = `locked.pdf|${readFileSync(locked).length}`;
  await waitFor(() => desk.readDataJson()?.progress?.[lockedKey]?.page === 1, { what: 'its position saved' });
  const record = desk.readDataJson().recents[0];
  assert.equal(record.locked, true);
  assert.equal('thumb' in record, false, 'no picture of a locked page in the data file');

  // Ctrl+P opens the print dialog for it: the host opened the document with its password.
  await desk.keyToWindow(win, 'ctrl+p');
  await desk.keyToWindow(await desk.waitForWindow('Print'), 'Escape');
  await waitFor(async () => (await desk.windows('Print')).length === 0, { what: 'the print dialog closed' });
  assert.equal(app.consoleMessages().some((m) => /print failed/.test(m.text)), false);

  // Escape leaves full screen first (when the window went there), then the reading view. The
  // locked document's card is its white placeholder, with the lock.
  await waitFor(async () => {
    await desk.keyToWindow(win, 'Escape');
    return (await cardPictures(desk, win, 'start')).length === 3;
  }, { timeout: 20000, interval: 700, what: 'the start screen with three recent cards' });
  const cards = await cardPictures(desk, win, 'start');
  // One row: the placeholder's white reaches the frame's top edge, a page's starts under its
  // first line of text.
  assert.ok(cards.every((card) => Math.abs(card.y - cards[0].y) <= 8), `side by side in one row: ${JSON.stringify(cards)}`);
  assert.deepEqual(app.consoleMessages().filter((m) => m.level === 'ERROR'), []);

  // The password is nowhere: not in the home folder (data file, caches), the run folder under
  // XDG_RUNTIME_DIR while the reader runs, nor anything the reader or its second start wrote
  // out; nor in the home folder once the window has gone and the store was written last.
  const home = desk.env.HOME;
  const runFolder = desk.env.XDG_RUNTIME_DIR;
  const output = () => [app, third].map((a) => a.output()).join('\n');
  assert.ok(filesHolding([home], 'locked.pdf').hits.length > 0, 'the search reads the data file');
  const running = filesHolding([home, runFolder], password);
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
  const closed = filesHolding([home], password);
  t.diagnostic(`password search: ${running.searched} files while running, ${closed.searched} after closing, `
    + `${output().length} characters of output: ${running.hits.length + closed.hits.length + (output().includes(password) ? 1 : 0)} hits`);
  assert.deepEqual([...running.hits, ...closed.hits], []);
  assert.equal(output().includes(password), false, 'the password is not in the output');
});

/**
 * Presses inside the drag source (started with `args`), moves in steps along `path` (screen
 * points) with the button held, lets go at the last point, and ends the source. A point may
 * carry `until`, a probe to wait for while the pointer is held there.
 */
async function dragAlong(desk, program, args, path) {
  const source = desk.launch(args, { bin: program });
  const from = await desk.windowGeometry(await desk.waitForWindow('drag-source'));
  const xdo = (...a) => runTool('xdotool', a, desk.env);
  let at = { x: from.x + 40, y: from.y + 40 };
  await xdo('mousemove', '--sync', String(at.x), String(at.y));
  await xdo('mousedown', '1');
  for (const to of path) {
    for (let i = 1; i <= 10; i++) {
      await xdo('mousemove', String(Math.round(at.x + ((to.x - at.x) * i) / 10)), String(Math.round(at.y + ((to.y - at.y) * i) / 10)));
      // Pointer motion, not a wait for state: XDND needs motions of its own over each window.
      await sleep(40);
    }
    at = to;
    if (to.until) await waitFor(to.until, { what: to.what });
  }
  await xdo('mouseup', '1');
  await source.stop();
  await waitFor(async () => (await desk.windows('drag-source')).length === 0, { what: 'the drag source gone' });
}

test('text dragged onto the window leaves no drop mask; a PDF dragged over and away opens nothing', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const [passing, dropped] = documents(desk, { 'passing.pdf': 'one-page.pdf', 'dropped.pdf': 'pages-12.pdf' });
  const program = await buildDragSource(desk.root);

  const app = desk.launch([]);
  const win = await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE);
  const g = await desk.windowGeometry(win);
  const middle = { x: g.x + Math.round(g.width / 2), y: g.y + Math.round(g.height / 2) };
  // The pointer rests in a quiet corner for every picture, so no hover changes the start screen.
  const rest = async () => runTool('xdotool', ['mousemove', '--sync', String(g.x + 20), String(g.y + g.height - 20)], desk.env);
  await rest();
  // The boot line can come before the first paint: the picture to compare with is a painted one.
  await waitFor(async () => (await desk.windowColourCount(win)) > 50, { what: 'the start screen painted' });
  const baseline = await desk.screenshot(join(desk.root, 'baseline.png'), win);
  /** The share of the window unlike the start screen at rest (about a third under the mask). */
  const changed = async () => {
    const now = await desk.screenshot(join(desk.root, 'now.png'), win);
    const { stderr } = await runTool('compare', ['-metric', 'AE', '-fuzz', '2%', baseline, now, 'null:']);
    return Number.parseFloat(stderr) / (g.width * g.height);
  };
  // A few pixels of a button's hover shadow left by the passing drag do not count.
  const unchanged = (what) => waitFor(async () => {
    await rest();
    return (await changed()) < 0.01;
  }, { timeout: 25000, what });
  // Held over the window until the page shows its mask: the drop then reaches a target that knows it.
  const masked = { until: async () => (await changed()) > 0.2, what: 'the drop mask over the window' };

  await dragAlong(desk, program, ['--text', 'a few words'], [middle]);
  await unchanged('the start screen without a drop mask after text was dropped');

  // Over the window and back out to the drag source, where the button is let go.
  await dragAlong(desk, program, [passing], [{ ...middle, ...masked }, { x: 60, y: 60 }]);
  await unchanged('the mask gone once the PDF left the window');

  // Let go over the window, the same drag opens the document. In whole-suite runs a drop was
  // seen to open nothing now and then, never alone; it is made a second time then, and a second
  // miss fails with what the reader had recorded and logged.
  for (let attempt = 1; ; attempt += 1) {
    await dragAlong(desk, program, [dropped], [middle, { x: middle.x + 30, y: middle.y, ...masked }]);
    try {
      await waitFor(() => recentPaths(desk)[0] === dropped, { timeout: 15000, what: 'the dropped document opened' });
      break;
    } catch (err) {
      if (attempt === 2) {
        const log = app.consoleMessages().map((m) => `${m.level} ${m.text}`).slice(-12).join('\n');
        throw new Error(`${err.message}; recents ${JSON.stringify(recentPaths(desk))}; console:\n${log}`);
      }
      await unchanged('the start screen again before the second drop');
    }
  }
  assert.deepEqual(recentPaths(desk), [dropped], 'only the document let go over the window opened');
  assert.match(desk.readDataJson().recents[0].thumb, JPEG_URL);
  assert.deepEqual(await desk.windows(), [win], 'the view never left the interface for the file');
  assert.deepEqual(app.consoleMessages().filter((m) => m.level === 'ERROR'), []);
});

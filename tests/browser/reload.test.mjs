// Reloading a document whose file changed, inside the host (a fake bridge; the "files" under
// /docs/ are served from memory, so a test rewrites one at will). The reload is driven through
// the entry the host's "pdf-changed" event calls, or through the event itself.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openApp, pageProblems, waitForSettledView } from './harness.mjs';
import { installFakeBridge } from './fake-bridge.mjs';
import { textDocument, slowPageDocument } from '../fixtures/pdf-builders.mjs';

const PATH = '/docs/paper.pdf';
let session;
const docs = new Map();
const pdf = async (pages, title) => Buffer.from(await textDocument({ pages, title }));

before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

/** A hosted reader showing PATH (holding `bytes`) at `at`. */
async function readerOn(bytes, at = 1) {
  const page = await session.newPage();
  await page.route('**/docs/**', (route) => {
    const body = docs.get(new URL(route.request().url()).pathname);
    return body ? route.fulfill({ status: 200, contentType: 'application/pdf', body }) : route.fulfill({ status: 404 });
  });
  docs.set(PATH, bytes);
  await installFakeBridge(page, { data: JSON.stringify({ progress: {}, recents: [], settings: {}, migrated: true }) });
  assert.equal(await openApp(page, session), 'done');
  await page.evaluate((path) => window.__fakeBridge.dispatch('open-pdf', path), PATH);
  await page.waitForFunction(() => document.getElementById('docTitle').textContent === 'paper.pdf');
  await waitForSettledView(page);
  if (at !== 1) await run(page, 'view/render.js', 'showPage', at);
  await waitForSettledView(page);
  return page;
}

/** Calls an exported function of a reader module in the page and answers its result. */
const run = (page, module, name, ...args) => page.evaluate(
  async ([m, n, a]) => (await import(`/reader/${m}`))[n](...a), [module, name, args]);

/** The change the host reports once the file is still, through the entry its event calls. */
const fileChanged = (page, present = true) => run(page, 'open/watch.js', 'documentChanged', { path: PATH, present });

const reader = (page) => page.evaluate(async () => {
  const { state } = await import('/reader/core/state.js');
  const { spreadActive } = await import('/reader/spread/spread.js');
  const toast = document.getElementById('toast');
  return {
    page: state.currentPage,
    pages: state.pdfDoc?.numPages ?? null,
    zoom: state.userZoom,
    zone: state.partZoom,
    spread: spreadActive(),
    rotation: state.rotation,
    title: document.getElementById('docTitle').textContent,
    home: !document.getElementById('startScreen').classList.contains('closed'),
    toast: toast.classList.contains('fade-out') ? '' : toast.textContent,
  };
});

/** The store as the fake host last received it. */
const savedStore = (page) => page.evaluate(() => JSON.parse(window.__fakeBridge.saved.at(-1)));

test('a reload keeps the page (clamped), zoom and bookmarks under the new key, one recent entry, and runs the find again', async () => {
  const first = await pdf(12, 'First build');
  const page = await readerOn(first, 3);
  await run(page, 'panels/bookmarks.js', 'toggleBookmark');
  await run(page, 'view/render.js', 'showPage', 10);
  await run(page, 'panels/bookmarks.js', 'toggleBookmark');
  await run(page, 'view/zoom.js', 'setZoom', 1.5);
  await waitForSettledView(page);
  await page.keyboard.press('Control+f');
  await page.keyboard.type('Second build');
  await page.waitForFunction(() => document.getElementById('findCount').classList.contains('none'));

  // Toasts of what came before (a bookmark, the resumed page) are not the reload's.
  await page.evaluate(() => document.getElementById('toast').classList.add('fade-out'));
  const second = await pdf(6, 'Second build');
  docs.set(PATH, second);
  assert.equal(await fileChanged(page), 'shown');
  await waitForSettledView(page);
  const after = await reader(page);
  assert.deepEqual(
    { page: after.page, pages: after.pages, zoom: after.zoom, title: after.title, home: after.home, toast: after.toast },
    { page: 6, pages: 6, zoom: 1.5, title: 'paper.pdf', home: false, toast: '' },
  );
  // The find box stayed open and searched the new text, leaving the view where it was.
  await page.waitForFunction(() => document.getElementById('findCount').textContent.endsWith('/ 6'));
  assert.equal(await page.evaluate(() => document.getElementById('findBox').classList.contains('closed')), false);
  assert.equal((await reader(page)).page, 6);

  // The written store: one progress entry, under the new key, and one recent entry for the path.
  await page.waitForFunction((size) => {
    const data = JSON.parse(window.__fakeBridge.saved.at(-1));
    return data.progress[`paper.pdf|${size}`]?.page === 6 && data.recents[0]?.size === size;
  }, second.length);
  const data = await savedStore(page);
  assert.deepEqual(Object.keys(data.progress), [`paper.pdf|${second.length}`]);
  assert.deepEqual(data.progress[`paper.pdf|${second.length}`].bookmarks, [3]);
  assert.equal(data.progress[`paper.pdf|${second.length}`].zoom, 1.5);
  assert.deepEqual(data.recents.map((r) => r.path), [PATH]);
  assert.match(data.recents[0].thumb, /^data:image\/jpeg;base64,/);

  // A later build that has the pages again: the reader stays at the page it is on.
  docs.set(PATH, await pdf(12, 'Third build'));
  assert.equal(await fileChanged(page), 'shown');
  assert.deepEqual((await reader(page)).page, 6);
  assert.deepEqual(pageProblems(page), []);
});

test('a reload keeps a magnified zone, and the spread view at its spread', async () => {
  const page = await readerOn(await pdf(12, 'Zone'), 3);
  await run(page, 'zone/zone.js', 'togglePartZoom', 'top');
  await page.waitForFunction(() => document.querySelector('#pageHost .part-zoom-wrap, #pageHost.part-zoom'));
  docs.set(PATH, await pdf(10, 'Zone again'));
  assert.equal(await fileChanged(page), 'shown');
  let now = await reader(page);
  assert.deepEqual({ page: now.page, pages: now.pages, zone: now.zone }, { page: 3, pages: 10, zone: 'top' });

  await run(page, 'zone/zone.js', 'clearPartZoom', true);
  await run(page, 'spread/switch.js', 'toggleSpread');
  await run(page, 'view/render.js', 'showPage', 4);
  await waitForSettledView(page);
  const spreadWidth = await page.evaluate(() => document.querySelector('#pageHost > canvas.base').style.width);
  docs.set(PATH, await pdf(8, 'Spread again'));
  assert.equal(await fileChanged(page), 'shown');
  await waitForSettledView(page);
  now = await reader(page);
  assert.deepEqual({ page: now.page, pages: now.pages, spread: now.spread }, { page: 4, pages: 8, spread: true });
  assert.equal(await page.evaluate(() => document.querySelector('#pageHost > canvas.base').style.width), spreadWidth);
  assert.deepEqual(pageProblems(page), []);
});

test('the canvas on screen is replaced only once the new version\'s page is drawn', async () => {
  const page = await readerOn(await pdf(4, 'Quick'), 2);
  // Every frame: which canvas the host shows at rest, whether its middle is painted, and
  // whether the start screen is up.
  await page.evaluate(() => {
    const seen = [];
    const ids = new Map();
    window.__frames = seen;
    const sample = () => {
      const canvas = document.querySelector('#pageHost canvas.base');
      if (canvas && !ids.has(canvas)) ids.set(canvas, ids.size);
      let painted = false;
      if (canvas?.width) {
        const ctx = canvas.getContext('2d', { willReadFrequently: true });
        painted = ctx.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data[3] === 255;
      }
      seen.push({ id: canvas ? ids.get(canvas) : null, painted, home: !document.getElementById('startScreen').classList.contains('closed') });
      if (!window.__stopFrames) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  // The same page of the new version is slow to draw: the old one must stay meanwhile.
  docs.set(PATH, Buffer.from(await slowPageDocument({ pages: 4, slowPage: 2, cells: 120000 })));
  assert.equal(await fileChanged(page), 'shown');
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const frames = await page.evaluate(() => { window.__stopFrames = true; return window.__frames; });
  assert.ok(frames.length > 2, `${frames.length} frames`);
  assert.deepEqual(frames.filter((f) => f.id === null || !f.painted || f.home), [], 'a frame without a drawn page');
  const ids = frames.map((f) => f.id);
  assert.deepEqual([...new Set(ids)], [0, 1], 'the old page, then the new one');
  assert.ok(ids.lastIndexOf(0) < ids.indexOf(1));
});

test('a half-written file keeps the old document; the finished one reloads; a gone file is said once', async () => {
  const page = await readerOn(await pdf(12, 'Before'), 5);
  const whole = await pdf(9, 'After');
  // Toasts of what came before (a bookmark, the resumed page) are not the reload's.
  await page.evaluate(() => document.getElementById('toast').classList.add('fade-out'));
  docs.set(PATH, whole.subarray(0, Math.floor(whole.length * 0.6)));
  assert.equal(await fileChanged(page), 'broken');
  let now = await reader(page);
  assert.deepEqual({ page: now.page, pages: now.pages, toast: now.toast }, { page: 5, pages: 12, toast: '' });

  // The writer finishes: the host's event brings the new version.
  docs.set(PATH, whole);
  await page.evaluate((path) => window.__fakeBridge.dispatch('pdf-changed', { path, present: true }), PATH);
  await page.waitForFunction(async () => (await import('/reader/core/state.js')).state.pdfDoc?.numPages === 9);
  await waitForSettledView(page);
  assert.equal((await reader(page)).page, 5);

  // Deleted: the document stays, with one word to the user; a second report says nothing more.
  docs.delete(PATH);
  await fileChanged(page, false);
  now = await reader(page);
  assert.deepEqual({ pages: now.pages, home: now.home }, { pages: 9, home: false });
  assert.match(now.toast, /deleted or moved/);
  await page.evaluate(() => document.getElementById('toast').classList.add('fade-out'));
  await fileChanged(page, false);
  assert.equal((await reader(page)).toast, '');
  // The file comes back at the path: reloaded.
  docs.set(PATH, await pdf(4, 'Back'));
  assert.equal(await fileChanged(page), 'shown');
  assert.deepEqual((await reader(page)).pages, 4);
  assert.deepEqual(pageProblems(page), []);
});

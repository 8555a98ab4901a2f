// The way home: from a zoomed, zone-zoomed view with a panel open, and by Escape inside the host
// from a turned, zoomed view; the start screen stands upright and the next document opens at
// its own saved position.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { FIXTURES_ROOT, fixture, launch, openApp, pageProblems, waitForSettledView } from './harness.mjs';
import { installFakeBridge } from './fake-bridge.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

const waitForDocument = (page, name) => page.waitForFunction((n) => document.getElementById('docTitle').textContent === n
  && document.querySelector('#pageHost canvas')
  && document.getElementById('startScreen').classList.contains('closed'), name);

/** Everything goHome resets, as the page shows it. */
const homeView = (page) => page.evaluate(async () => {
  const { state } = await import('/reader/core/state.js');
  const host = document.getElementById('pageHost');
  const topbar = document.getElementById('topbar');
  return {
    start: !document.getElementById('startScreen').classList.contains('closed'),
    topbar: [topbar.classList.contains('hidden-doc'), topbar.classList.contains('show')],
    title: document.getElementById('docTitle').textContent,
    buttons: ['btnOutline', 'btnJump', 'btnZoomReset', 'btnBookmarks'].map((id) => document.getElementById(id).disabled),
    closed: ['outlinePanel', 'bookmarkPanel', 'jumpBox', 'hintOverlay', 'shortcutHints']
      .map((id) => document.getElementById(id).classList.contains('closed')),
    host: [host.children.length, host.className, host.style.width, host.style.height, host.style.overflow],
    body: [document.body.classList.contains('rot90'), document.body.classList.contains('rot270')],
    zoomLabel: document.getElementById('btnZoomReset').textContent,
    toastFaded: document.getElementById('toast').classList.contains('fade-out'),
    state: {
      pdfDoc: state.pdfDoc, docId: state.docId, currentPage: state.currentPage, userZoom: state.userZoom,
      rotation: state.rotation, partZoom: state.partZoom, partZoomBaseCanvas: state.partZoomBaseCanvas,
      pdfPreSpread: state.pdfPreSpread, cached: state.renderCache.size,
    },
  };
});

const HOME = {
  start: true,
  topbar: [true, false],
  title: '',
  buttons: [true, true, true, true],
  closed: [true, true, true, true, true],
  host: [0, '', '', '', ''],
  body: [false, false],
  zoomLabel: 'Zoom 100%',
  toastFaded: true,
  state: {
    pdfDoc: null, docId: null, currentPage: 1, userZoom: 1, rotation: 0, partZoom: null,
    partZoomBaseCanvas: null, pdfPreSpread: false, cached: 0,
  },
};

const pageWidth = () => parseFloat(document.querySelector('#pageHost canvas.base')?.style.width) || 0;

/**
 * One Ctrl+wheel step in from a view at rest, waited for until the view is drawn at the new
 * zoom: the step only moves the label, the render follows 160 ms later (and not at all while a
 * turn runs), and a zone picked before it would be cleared by it.
 */
async function zoomIn(page) {
  await waitForSettledView(page);
  const before = await page.evaluate(pageWidth);
  await page.mouse.move(550, 400);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -100);
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.getElementById('btnZoomReset').textContent === 'Zoom 110%');
  await waitForSettledView(page);
  const after = await page.evaluate(pageWidth);
  assert.ok(after > before * 1.05, `drawn ${after} px wide at 110 %, ${before} px before`);
}

test('home from a zoomed, zone-zoomed view with the cheat sheet and jump box open; the next document opens at its own place', async () => {
  const outlineSize = statSync(join(FIXTURES_ROOT, 'outline.pdf')).size;
  const page = await session.newPage();
  await page.addInitScript((key) => localStorage.setItem('tovaro:store', JSON.stringify({
    progress: { [key]: { page: 3, zoom: 1.5 } }, recents: [], settings: {}, migrated: true,
  })), `outline.pdf|${outlineSize}`);
  assert.equal(await openApp(page, session), 'done');
  await page.setInputFiles('#fileInput', join(FIXTURES_ROOT, 'pages-12.pdf'));
  await waitForDocument(page, 'pages-12.pdf');
  // The opening's follow-up ends by asking for full screen, which a key press just before would
  // grant, and its re-fit would take the zone away: the keys wait for the outline, built last.
  await page.waitForFunction(() => document.getElementById('outlineList').childElementCount > 0);
  await page.keyboard.press('PageDown');
  await waitForSettledView(page, { indicator: '2 / 12' });
  await zoomIn(page);
  await page.keyboard.press('u');
  await page.waitForSelector('#pageHost.part-top .part-zoom-wrap');
  await page.keyboard.press(' ');
  await page.waitForSelector('#hintOverlay:not(.closed)');
  await page.keyboard.press('Control+g');
  await page.waitForSelector('#jumpBox:not(.closed)');
  assert.equal(await page.evaluate(() => document.getElementById('hintOverlay').classList.contains('closed')), false);
  const seqBefore = await page.evaluate(async () => (await import('/reader/core/state.js')).state.renderSeq);

  await page.evaluate(async () => (await import('/reader/open/home.js')).goHome());
  assert.deepEqual(await homeView(page), HOME);
  assert.ok(await page.evaluate(async () => (await import('/reader/core/state.js')).state.renderSeq) > seqBefore,
    'renders still in flight are voided');

  await page.setInputFiles('#fileInput', join(FIXTURES_ROOT, 'outline.pdf'));
  await waitForDocument(page, 'outline.pdf');
  await page.waitForFunction(() => document.getElementById('toast').textContent === 'Resumed at page 3');
  assert.equal(await page.textContent('#pageIndicator'), '3 / 12');
  assert.equal(await page.textContent('#btnZoomReset'), 'Zoom 150%');
  assert.deepEqual(pageProblems(page), []);
});

test('inside the host Escape from a turned, zoomed view goes home, upright, with the document among the recent ones', async () => {
  const page = await session.newPage();
  await installFakeBridge(page, {});
  assert.equal(await openApp(page, session), 'done');
  const uprightLabel = await page.textContent('#btnRotate');
  await page.evaluate((path) => window.__fakeBridge.dispatch('open-pdf', path), fixture('pages-12.pdf'));
  await waitForDocument(page, 'pages-12.pdf');
  await zoomIn(page);
  await page.keyboard.press('r');
  await page.waitForFunction(() => document.body.classList.contains('rot90')
    && document.getElementById('toast').textContent.startsWith('Portrait'));
  assert.notEqual(await page.textContent('#btnRotate'), uprightLabel);

  const released = () => page.evaluate(() => window.__fakeBridge.calls.filter((c) => c.op === 'memory:release').length);
  assert.equal(await released(), 0, 'no memory release while the document is read');

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('startScreen').classList.contains('closed'));
  assert.deepEqual(await homeView(page), HOME);
  // The closed document's memory is given back once its worker has been renewed.
  await page.waitForFunction(() => window.__fakeBridge.calls.some((c) => c.op === 'memory:release'));
  const fullscreenCalls = await page.evaluate(() => window.__fakeBridge.calls.filter((c) => c.op === 'window:set_fullscreen'));
  assert.deepEqual(fullscreenCalls.at(-1).args, { on: false }, 'the window leaves full screen');
  assert.equal(await page.textContent('#btnRotate'), uprightLabel);
  await page.waitForSelector('#recentList .recent-card[title="/fixtures/pages-12.pdf"] img.recent-thumb');
  assert.equal(await page.evaluate(() => document.getElementById('recentBox').classList.contains('closed')), false);
  assert.deepEqual(pageProblems(page), []);
});

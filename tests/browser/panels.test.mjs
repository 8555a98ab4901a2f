// Bookmarks, the outline, the jump box and the input map around them, in a plain browser.
// The input map's commands of features tested elsewhere (full screen, rotation, spreads, zoom,
// home…) are replaced by recording stand-ins, so the test sees exactly which binding reached them.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { FIXTURES_ROOT, fixture, launch, openApp, pageProblems, waitForSettledView } from './harness.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

const STAND_INS = [
  'toggleFullscreen', 'setFullscreen', 'isBrowserNativeFullscreen', 'cycleRotation', 'toggleSpread',
  'moveToPrimaryMonitor', 'moveToSecondaryMonitor', 'togglePartZoom', 'clearPartZoom', 'setZoom',
  'toggleHintOverlay', 'setHintOverlay', 'goHome', 'sendLangRequest', 'closeLangRequestBox',
];

/**
 * The app with recording stand-ins installed (window.__calls) for every action but those in
 * `real`, and, given a fixture, that document open.
 */
async function appPage(doc, { real = [] } = {}) {
  const page = await session.newPage();
  assert.equal(await openApp(page, session, doc ? `?file=${fixture(doc)}` : ''), 'done');
  await page.evaluate(async (names) => {
    const [{ commands }, { state }] = await Promise.all([import('/reader/input/input.js'), import('/reader/core/state.js')]);
    window.__state = state;
    window.__calls = [];
    for (const name of names) {
      commands[name] = (...args) => { window.__calls.push([name, ...args]); return name === 'isBrowserNativeFullscreen' ? false : undefined; };
    }
  }, STAND_INS.filter((name) => !real.includes(name)));
  if (doc) {
    // The opening's follow-up (outline, then full screen) is over before any key is pressed.
    await page.waitForSelector('#pageHost > canvas.page-layer.base');
    await page.waitForFunction(() => document.getElementById('outlineList').childElementCount > 0);
    await page.evaluate(() => { window.__calls = []; });
  }
  return page;
}

const calls = (page) => page.evaluate(() => window.__calls.filter(([name]) => name !== 'isBrowserNativeFullscreen'));
const currentPage = (page) => page.evaluate(() => window.__state.currentPage);
const toast = (page) => page.textContent('#toast');
const isClosed = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('closed'), id);

/** Shows a page by the jump box, as a reader would. */
async function jumpTo(page, n) {
  await page.keyboard.press('Control+g');
  await page.fill('#jumpInput', String(n));
  await page.keyboard.press('Enter');
  await page.waitForFunction((p) => window.__state.currentPage === p
    && document.querySelector('#pageIndicator').textContent.startsWith(`${p} /`), n);
}

/** Clicks a top-bar button, first bringing the bar down with the pointer. */
async function clickBar(page, id) {
  await page.mouse.move(550, 10);
  await page.waitForSelector('#topbar.show');
  await page.click(`#${id}`);
}

/** Waits until the stored bookmark list of the open document reads `want` (e.g. "3,9"). */
const storedBookmarks = (page, want) => page.waitForFunction((w) =>
  JSON.parse(localStorage.getItem('tovaro:store') ?? '{}').progress?.[window.__state.docId]?.bookmarks?.join() === w, want);

describe('bookmarks', () => {
  test('B adds and removes the current page, with its toast and ribbon', async () => {
    const page = await appPage('pages-12.pdf');
    await jumpTo(page, 5);
    await page.keyboard.press('b');
    assert.equal(await toast(page), 'Bookmark added: page 5');
    assert.equal(await page.locator('#pageHost .bookmark-ribbon').count(), 1);
    // The ribbon belongs to page 5 only.
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => !window.__state.animating && window.__state.currentPage === 6);
    assert.equal(await page.locator('#pageHost .bookmark-ribbon').count(), 0);
    await page.keyboard.press('ArrowLeft');
    await page.waitForFunction(() => !window.__state.animating && window.__state.currentPage === 5);
    assert.equal(await page.locator('#pageHost .bookmark-ribbon').count(), 1);
    await page.keyboard.press('B');
    assert.equal(await toast(page), 'Bookmark removed: page 5');
    assert.equal(await page.locator('#pageHost .bookmark-ribbon').count(), 0);
    await storedBookmarks(page, '');
    assert.deepEqual(pageProblems(page), []);
  });

  test('the panel lists bookmarks in page order, shows one, and deletes without closing', async () => {
    const page = await appPage('pages-12.pdf');
    await jumpTo(page, 9);
    await page.keyboard.press('b');
    await jumpTo(page, 3);
    await page.keyboard.press('b');
    await clickBar(page, 'btnBookmarks');
    assert.equal(await isClosed(page, 'bookmarkPanel'), false);
    assert.deepEqual(await page.locator('#bookmarkList .bm-row .outline-item').allTextContents(), ['Page 3', 'Page 9']);
    assert.equal(await page.getAttribute('#bookmarkList .bm-del', 'title'), 'Remove bookmark');
    await storedBookmarks(page, '3,9');

    await page.click('#bookmarkList .bm-row:nth-child(2) .outline-item');
    // The page is set at once; its ribbon comes with its view.
    await waitForSettledView(page);
    assert.equal(await currentPage(page), 9);
    assert.equal(await isClosed(page, 'bookmarkPanel'), true);
    // Slid out, it is out of reach of the keyboard too: its buttons take no focus.
    await page.waitForFunction(() => {
      const button = document.querySelector('#bookmarkPanel button');
      button.focus();
      return document.activeElement !== button;
    });
    assert.equal(await page.locator('#pageHost .bookmark-ribbon').count(), 1);

    await clickBar(page, 'btnBookmarks');
    const toastBefore = await toast(page);
    await page.click('#bookmarkList .bm-row:nth-child(2) .bm-del');
    assert.deepEqual(await page.locator('#bookmarkList .outline-item').allTextContents(), ['Page 3']);
    assert.equal(await page.locator('#pageHost .bookmark-ribbon').count(), 0);
    await page.click('#bookmarkList .bm-del');
    assert.equal(await page.textContent('#bookmarkList .outline-empty'), 'No bookmarks yet');
    assert.equal(await isClosed(page, 'bookmarkPanel'), false);
    assert.equal(await toast(page), toastBefore);
    await storedBookmarks(page, '');
  });

  test('in the spread view B marks the left page; each page of a pair has its own ribbon place', async () => {
    const page = await appPage('pages-12.pdf', { real: ['toggleSpread'] });
    const ribbons = () => page.$$eval('#pageHost .bookmark-ribbon', (els) => els.map((r) => r.style.right));
    // Page 5 first, in the single view.
    await jumpTo(page, 5);
    await page.keyboard.press('b');
    await page.keyboard.press('d');
    await page.waitForFunction(() => document.getElementById('pageIndicator').textContent === '4-5 / 12');
    assert.deepEqual(await ribbons(), ['3.5%']);
    await page.keyboard.press('b');
    assert.equal(await toast(page), 'Bookmark added: page 4');
    assert.deepEqual(await ribbons(), ['53.5%', '3.5%']);
    await storedBookmarks(page, '4,5');
  });
});

describe('outline', () => {
  test('three levels in depth-first order, indented by level; an entry shows its page', async () => {
    const page = await appPage('outline.pdf');
    await page.waitForSelector('#outlineList .outline-item', { state: 'attached' });
    const entries = await page.$$eval('#outlineList .outline-item', (items) =>
      items.map((b) => [b.textContent, getComputedStyle(b).paddingLeft]));
    assert.deepEqual(entries, [
      ['Chapter 1', '14px'], ['Section 1.1', '30px'], ['Section 1.2', '30px'],
      ['Subsection 1.2.1', '46px'], ['Subsection 1.2.2', '46px'],
      ['Chapter 2', '14px'], ['Section 2.1', '30px'], ['Appendix', '14px'],
    ]);
    await clickBar(page, 'btnOutline');
    assert.equal(await isClosed(page, 'outlinePanel'), false);
    await page.click('#outlineList .outline-item:has-text("Section 2.1")');
    await waitForSettledView(page);
    assert.equal(await currentPage(page), 10);
    assert.equal(await isClosed(page, 'outlinePanel'), true);
    assert.equal(await page.textContent('#pageIndicator'), '10 / 12');
    assert.deepEqual(pageProblems(page), []);
  });

  test('past twelve levels the indent stops growing, so every title stays in the panel', async () => {
    const page = await appPage('outline-deep.pdf');
    await page.waitForSelector('#outlineList .outline-item', { state: 'attached' });
    const pads = await page.$$eval('#outlineList .outline-item', (items) => items.map((b) => getComputedStyle(b).paddingLeft));
    assert.equal(pads.length, 20);
    assert.deepEqual(pads.slice(0, 13), Array.from({ length: 13 }, (_, depth) => `${14 + 16 * depth}px`));
    assert.deepEqual(new Set(pads.slice(12)), new Set(['206px']));
  });

  test('an entry without a title, and a document without an outline', async () => {
    const untitled = await appPage('outline-untitled.pdf');
    await untitled.waitForSelector('#outlineList .outline-item', { state: 'attached' });
    assert.deepEqual(await untitled.locator('#outlineList .outline-item').allTextContents(), ['(untitled)', 'Last page']);
    const plain = await appPage('pages-12.pdf');
    await plain.waitForSelector('#outlineList .outline-empty', { state: 'attached' });
    assert.equal(await plain.textContent('#outlineList'), 'This PDF has no built-in outline');
  });

  test('in Arabic each entry reads in its own direction, so a long English title is cut at its end', async () => {
    const page = await session.newPage();
    await page.addInitScript(() => localStorage.setItem('tovaro:store', JSON.stringify({ settings: { locale: 'ar' } })));
    assert.equal(await openApp(page, session, `?file=${fixture('outline-untitled.pdf')}`), 'done');
    await page.waitForSelector('#outlineList .outline-item', { state: 'attached' });
    assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
    const entries = await page.$$eval('#outlineList .outline-item', (items) =>
      items.map((b) => [b.textContent, getComputedStyle(b).direction]));
    assert.deepEqual(entries, [['(بلا عنوان)', 'rtl'], ['Last page', 'ltr']]);
  });
});

describe('jump box', () => {
  test('typed numbers on a 12-page document', async () => {
    const page = await appPage('pages-12.pdf');
    const cases = [
      ['7', 7, null],
      ['7.9', 7, null],
      ['12', 12, null],
      ['13', 12, 'Page number out of range'],
      ['0', 12, 'Page number out of range'],
      ['', 12, null],
    ];
    for (const [typed, wantPage, wantToast] of cases) {
      await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
      await page.keyboard.press('Control+g');
      assert.equal(await isClosed(page, 'jumpBox'), false);
      assert.ok(await page.evaluate(() => document.activeElement.id === 'jumpInput'));
      assert.equal(await page.textContent('#jumpTotal'), '/ 12 pages');
      assert.equal(await page.getAttribute('#jumpInput', 'max'), '12');
      assert.equal(await page.inputValue('#jumpInput'), '');
      if (typed) await page.fill('#jumpInput', typed);
      await page.keyboard.press('Enter');
      await page.waitForFunction((p) => window.__state.currentPage === p
        && document.getElementById('pageIndicator').textContent === `${p} / 12`, wantPage);
      assert.equal(await isClosed(page, 'jumpBox'), true, typed);
      assert.equal(await toast(page), wantToast ?? '', typed);
      // Keys go back to the reader, not to the closed field.
      assert.ok(await page.evaluate(() => document.activeElement.id !== 'jumpInput'), typed);
    }
  });

  test('arrows step the field instead of turning; Escape closes without jumping', async () => {
    const page = await appPage('pages-12.pdf');
    await page.keyboard.press('Control+g');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.inputValue('#jumpInput'), '2');
    await page.keyboard.press('Home');
    await page.keyboard.press('Escape');
    assert.equal(await isClosed(page, 'jumpBox'), true);
    assert.equal(await currentPage(page), 1);
    assert.deepEqual(await calls(page), []);
    // The reader has the keys again.
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => window.__state.currentPage === 2);
  });

  test('a box left open while another document opens counts the new document\'s pages', async () => {
    const page = await appPage('pages-12.pdf');
    await page.keyboard.press('Control+g');
    assert.equal(await page.textContent('#jumpTotal'), '/ 12 pages');
    await page.setInputFiles('#fileInput', join(FIXTURES_ROOT, 'pages-6.pdf'));
    await page.waitForFunction(() => window.__state.docId?.startsWith('pages-6.pdf|')
      && document.getElementById('startScreen').classList.contains('closed')
      && document.getElementById('pageIndicator').textContent === '1 / 6');
    assert.equal(await isClosed(page, 'jumpBox'), false);
    assert.equal(await page.textContent('#jumpTotal'), '/ 6 pages');
    assert.equal(await page.getAttribute('#jumpInput', 'max'), '6');
  });
});

describe('input map', () => {
  test('letters typed into the language request field stay there', async () => {
    const page = await appPage('pages-12.pdf');
    await page.evaluate(() => document.getElementById('langRequestBox').classList.remove('closed'));
    await page.click('#langRequestInput');
    await page.keyboard.type('bdf');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    assert.equal(await page.inputValue('#langRequestInput'), 'bdf');
    assert.equal(await currentPage(page), 1);
    assert.equal(await page.locator('#pageHost .bookmark-ribbon').count(), 0);
    assert.deepEqual(await calls(page), [['sendLangRequest'], ['closeLangRequestBox']]);
  });

  test('with no document only F, F11, R, D, Ctrl+O, Ctrl+1 and Ctrl+2 act', async () => {
    const page = await appPage(null);
    const chooser = page.waitForEvent('filechooser', { timeout: 5000 });
    for (const key of ['f', 'F11', 'r', 'd', 'Control+o', 'Control+1', 'Control+2']) await page.keyboard.press(key);
    await chooser;
    for (const key of ['ArrowRight', 'Home', ' ', 'Escape', 'b', 'Control+g']) await page.keyboard.press(key);
    assert.deepEqual(await calls(page), [
      ['toggleFullscreen'], ['toggleFullscreen'], ['cycleRotation'], ['toggleSpread'],
      ['moveToPrimaryMonitor'], ['moveToSecondaryMonitor'],
    ]);
    assert.equal(await isClosed(page, 'jumpBox'), true);
    assert.equal(await page.evaluate(() => document.getElementById('toast').classList.contains('fade-out')), true);
  });

  test('one Escape closes every open panel; the next goes home', async () => {
    const page = await appPage('pages-12.pdf');
    await clickBar(page, 'btnOutline');
    await clickBar(page, 'btnBookmarks');
    await page.keyboard.press('Control+g');
    // The keys leave the field (a click on the page itself would magnify a zone).
    await page.focus('#stage');
    assert.equal(await isClosed(page, 'outlinePanel'), false);
    assert.equal(await isClosed(page, 'bookmarkPanel'), false);
    assert.equal(await isClosed(page, 'jumpBox'), false);
    await page.keyboard.press('Escape');
    for (const id of ['outlinePanel', 'bookmarkPanel', 'jumpBox']) assert.equal(await isClosed(page, id), true, id);
    assert.deepEqual(await calls(page), []);
    await page.keyboard.press('Escape');
    assert.deepEqual(await calls(page), [['goHome']]);
  });

  test('Ctrl+wheel zooms a step per event and renders once after the burst', async () => {
    const page = await appPage('pages-12.pdf');
    // One burst, dispatched at once so that no pause on a busy machine splits it.
    const cancelled = await page.evaluate(() => [1, 2, 3].map(() => !document.getElementById('stage').dispatchEvent(
      new WheelEvent('wheel', { deltaY: -100, ctrlKey: true, bubbles: true, cancelable: true }))));
    assert.deepEqual(cancelled, [true, true, true]);
    await page.waitForFunction(() => window.__calls.some(([name]) => name === 'setZoom'));
    const zoomCalls = await calls(page);
    assert.equal(zoomCalls.length, 1);
    assert.ok(Math.abs(zoomCalls[0][1] - 1.331) < 1e-9, String(zoomCalls[0][1]));
    // The label followed the steps before the one render.
    assert.match(await page.evaluate(() => document.getElementById('btnZoomReset').textContent), /133\s*%/);
    // A plain wheel never zooms or turns.
    await page.mouse.move(550, 400);
    await page.mouse.wheel(0, 300);
    assert.equal(await currentPage(page), 1);
    assert.ok(Math.abs(await page.evaluate(() => window.__state.userZoom) - 1.331) < 1e-9);
  });

  test('the top bar follows the pointer near the top edge and stays while the jump box is open', async () => {
    const page = await appPage('pages-12.pdf');
    const shown = () => page.evaluate(() => document.getElementById('topbar').classList.contains('show'));
    const moves = [[200, false], [55, true], [80, true], [90, true], [91, false], [70, false]];
    for (const [y, want] of moves) {
      await page.mouse.move(550, y);
      assert.equal(await shown(), want, `y = ${y}`);
    }
    await page.mouse.move(550, 10);
    await page.keyboard.press('Control+g');
    await page.mouse.move(550, 400);
    assert.equal(await shown(), true);
    await page.keyboard.press('Escape');
    await page.mouse.move(550, 401);
    assert.equal(await shown(), false);
  });
});

// Text over the pages in a real browser: find through the whole document, selecting text with the
// pointer, the document's links, and clicks that still turn and magnify as before.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, pageProblems } from './harness.mjs';
import { FIND_LAYOUT } from '../fixtures/text-builders.mjs';
import { A4 } from '../fixtures/pdf-builders.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

/** A page with find-links.pdf open at page 1, its text layer in place; window.open recorded. */
async function reading() {
  const page = await session.newPage();
  await page.addInitScript(() => {
    window.__opened = [];
    window.open = (...args) => { window.__opened.push(args); return null; };
  });
  assert.equal(await openApp(page, session, `?file=${fixture('find-links.pdf')}`), 'done');
  await page.waitForSelector('#pageHost .textLayer span', { state: 'attached' });
  return page;
}

const indicator = (page) => page.textContent('#pageIndicator');
const waitIndicator = (page, text) => page.waitForFunction((want) => document.getElementById('pageIndicator').textContent === want, text);
const count = (page) => page.textContent('#findCount');
const waitCount = (page, text) => page.waitForFunction((want) => document.getElementById('findCount').textContent === want, text);
const toastText = (page) => page.evaluate(() => document.getElementById('toast').textContent);

/** A point of the page at rest in PDF points, as a position on screen. */
async function onScreen(page, x, y) {
  await page.waitForSelector('#pageHost > canvas.base');
  return page.evaluate(async ([px, py, height]) => {
    const { state } = await import('/reader/core/state.js');
    const rect = document.querySelector('#pageHost > canvas.base').getBoundingClientRect();
    const scale = state.baseScale * state.userZoom;
    return { x: rect.left + px * scale, y: rect.top + (height - py) * scale };
  }, [x, y, A4[1]]);
}

const linkCentre = (page, link) => onScreen(page, (link.rect[0] + link.rect[2]) / 2, (link.rect[1] + link.rect[3]) / 2);

test('find: from page 1 to the first match on page 9, stepping on and back with wrapping, none found, Escape first', async () => {
  const page = await reading();
  await page.keyboard.press('f');
  await page.waitForFunction(() => Boolean(document.fullscreenElement));
  await page.keyboard.press('Control+f');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'findInput');
  await page.keyboard.type('LightHouse');
  await waitIndicator(page, '9 / 12');
  await waitCount(page, '1 / 3');
  await page.waitForFunction(() => document.querySelectorAll('#pageHost .highlight').length === 2);
  assert.equal(await page.locator('#pageHost .highlight.selected').count(), 1);
  assert.equal(await page.textContent('#pageHost .highlight.selected'), 'Lighthouse');

  // Previous from the first match wraps to the last, on page 11.
  await page.keyboard.press('Shift+Enter');
  await waitIndicator(page, '11 / 12');
  assert.equal(await count(page), '3 / 3');
  assert.equal(await toastText(page), 'Reached the beginning · continued from the end');
  await page.keyboard.press('Enter');
  await waitIndicator(page, '9 / 12');
  assert.equal(await count(page), '1 / 3');
  await page.keyboard.press('F3');
  await waitCount(page, '2 / 3');
  await page.waitForFunction(() => document.querySelectorAll('#pageHost .highlight.selected').length === 1);
  assert.equal(await indicator(page), '9 / 12');

  // Typed keys stay in the field: "n" and "d" neither switch paper nor spread.
  await page.fill('#findInput', '');
  await page.keyboard.type('nowhere d');
  await page.waitForFunction(() => document.getElementById('findCount').textContent === 'No matches');
  assert.equal(await page.evaluate(() => document.documentElement.dataset.paper ?? 'day'), 'day');
  assert.equal(await page.locator('#pageHost .highlight').count(), 0);
  // A word broken at a line's end with a hyphen is found whole.
  await page.fill('#findInput', 'harbourmaster');
  await waitIndicator(page, '3 / 12');
  await waitCount(page, '1 / 1');

  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.getElementById('findBox').classList.contains('closed')), true);
  assert.equal(await page.evaluate(() => Boolean(document.fullscreenElement)), true, 'Escape closed the box only');
  assert.equal(await page.locator('#pageHost .highlight').count(), 0);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.fullscreenElement);
  assert.deepEqual(pageProblems(page), []);
});

test('a long document: the match on the page in front is shown before the count is whole, Enter steps onward, the count ends whole', async () => {
  const page = await session.newPage();
  assert.equal(await openApp(page, session, `?file=${fixture('find-400.pdf')}`), 'done');
  await page.evaluate(async () => {
    const { showPage } = await import('/reader/view/render.js');
    await showPage(200);
    // The count as it reads when the first current mark appears.
    window.__countAtMark = null;
    new MutationObserver(() => {
      if (window.__countAtMark === null && document.querySelector('#pageHost .highlight.selected')) {
        window.__countAtMark = document.getElementById('findCount').textContent;
      }
    }).observe(document.getElementById('pageHost'), { childList: true, subtree: true });
  });
  await waitIndicator(page, '200 / 400');
  // The text layer of the page in front keeps the text it read: the search starts there from memory.
  await page.waitForFunction(async () => {
    const [{ keptTextChars }, { state }] = await Promise.all([import('/reader/text/page-texts.js'), import('/reader/core/state.js')]);
    return keptTextChars(state.pdfDoc) > 0;
  });
  await page.keyboard.press('Control+f');
  // The word at once: typed letter by letter, a loaded machine can show the mark of a shorter
  // query ("l" matches on every page) before the word's own search begins.
  await page.keyboard.insertText('lighthouse');
  await page.waitForFunction(() => window.__countAtMark !== null);
  assert.match(await page.evaluate(() => window.__countAtMark), /^1 \/ [12]\+$/);
  assert.equal(await indicator(page), '200 / 400');
  // Onward to page 399 once pages 201 to 398 are read, then round to page 200 again once every
  // page is read (a loaded machine takes its time over 400 pages).
  const long = { timeout: 120000 };
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('pageIndicator').textContent === '399 / 400', null, long);
  await page.waitForFunction(() => document.querySelector('#pageHost .highlight.selected'));
  await page.waitForFunction(() => document.getElementById('findCount').textContent === '2 / 2', null, long);
  await page.keyboard.press('F3');
  await waitIndicator(page, '200 / 400');
  assert.equal(await count(page), '1 / 2');
  assert.deepEqual(pageProblems(page), []);
});

test('a search started on a document that is then replaced never shows its results', async () => {
  const page = await reading();
  await page.keyboard.press('Control+f');
  await page.keyboard.type('lighthouse');
  // The search runs while the other document opens.
  await page.evaluate(async (url) => {
    const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
    const { openData } = await import('/reader/open/open.js');
    await openData(bytes, 'pages-12.pdf', bytes.length);
  }, fixture('pages-12.pdf'));
  await page.waitForFunction(() => document.getElementById('docTitle').textContent === 'pages-12.pdf');
  await page.waitForTimeout(400);
  assert.equal(await page.evaluate(() => document.getElementById('findBox').classList.contains('closed')), true);
  assert.equal(await page.locator('#pageHost .highlight').count(), 0);
  assert.equal(await indicator(page), '1 / 12');
});

test('a drag across a line selects exactly its words and neither turns nor magnifies; a double click selects a word', async () => {
  const page = await reading();
  const line = FIND_LAYOUT.selectLine;
  const from = await onScreen(page, line.x + 1, line.y + line.size * 0.3);
  const to = await onScreen(page, line.x + 400, line.y + line.size * 0.3);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
  assert.equal(await page.evaluate(() => window.getSelection().toString().trim()), line.text);
  await page.waitForTimeout(400);
  assert.equal(await indicator(page), '1 / 12');
  assert.equal(await page.evaluate(() => document.getElementById('pageHost').className), '');

  // The word's place as the text layer lays it out.
  const brown = await page.evaluate((text) => {
    const span = [...document.querySelectorAll('#pageHost .textLayer span')].find((el) => el.textContent === text);
    const range = document.createRange();
    const at = text.indexOf('brown');
    range.setStart(span.firstChild, at);
    range.setEnd(span.firstChild, at + 5);
    const box = range.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  }, line.text);
  await page.mouse.dblclick(brown.x, brown.y);
  await page.waitForTimeout(400);
  assert.equal(await page.evaluate(() => window.getSelection().toString().trim()), 'brown');
  assert.equal(await page.evaluate(() => document.getElementById('pageHost').className), '', 'no zone after a double click');
});

test('links: inside the document, to a named place, outward through a new window, and a refused one', async () => {
  const page = await reading();
  const { chapterFive, namedSeven, web, script } = FIND_LAYOUT.links;
  const cursor = await page.evaluate(() => getComputedStyle(document.querySelector('.pdf-link')).cursor);
  assert.equal(cursor, 'pointer');

  for (const link of [chapterFive, namedSeven]) {
    const at = await linkCentre(page, link);
    await page.mouse.click(at.x, at.y);
    await waitIndicator(page, `${link.page} / 12`);
    await page.keyboard.press('Home');
    await waitIndicator(page, '1 / 12');
    await page.waitForSelector('#pageHost .pdf-link');
  }

  let at = await linkCentre(page, web);
  await page.mouse.click(at.x, at.y);
  at = await linkCentre(page, script);
  await page.mouse.click(at.x, at.y);
  await page.waitForFunction(() => document.getElementById('toast').textContent === 'This link cannot be opened');
  assert.deepEqual(await page.evaluate(() => window.__opened), [[web.url, '_blank', 'noopener,noreferrer']]);
  await page.waitForTimeout(400);
  // No link click magnified a band or turned a page.
  assert.equal(await indicator(page), '1 / 12');
  assert.equal(await page.evaluate(() => document.getElementById('pageHost').className), '');
});

test('clicks still do what they did: a side zone turns, a click on the page (text or not) magnifies its band', async () => {
  const page = await reading();
  const box = await page.evaluate(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    return { right: r.right, mid: r.top + r.height / 2 };
  });
  await page.mouse.click(box.right - 20, box.mid);
  await waitIndicator(page, '2 / 12');
  // Empty paper near the middle band.
  let at = await onScreen(page, 400, A4[1] / 2);
  await page.mouse.click(at.x, at.y);
  await page.waitForFunction(() => document.getElementById('pageHost').classList.contains('part-middle'));
  // The band carries the page's text, clipped to it.
  await page.waitForSelector('.part-zoom-wrap .page-text .textLayer', { state: 'attached' });
  await page.keyboard.press('m');
  await page.waitForFunction(() => document.getElementById('pageHost').className === '');
  // A single click on a word magnifies too, once no second click followed.
  await page.waitForSelector('#pageHost > canvas.base');
  await page.waitForSelector('#pageHost > .page-text .textLayer span', { state: 'attached' });
  at = await onScreen(page, 100, A4[1] - 72 + 8);
  await page.mouse.click(at.x, at.y);
  await page.waitForFunction(() => document.getElementById('pageHost').classList.contains('part-top'));
});

test('text layers follow the view: both pages of a spread, none while a turn moves the page, turned with the page', async () => {
  const page = await reading();
  await page.keyboard.press('d');
  await page.waitForFunction(() => document.querySelectorAll('#pageHost > .page-text').length === 1
    && document.getElementById('pageIndicator').textContent.startsWith('1'));
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => document.querySelectorAll('#pageHost > .page-text').length === 2);
  const [left, right] = await page.$$eval('#pageHost > .page-text', (els) => els.map((el) => el.getBoundingClientRect().left));
  const canvas = await page.$eval('#pageHost > canvas.base', (el) => el.getBoundingClientRect());
  assert.ok(Math.abs(left - canvas.left) < 1, 'left page at the canvas edge');
  assert.ok(Math.abs(right - (canvas.left + canvas.width / 2)) < 2, 'right page from the spine');
  // While the turn runs the text stays behind; the new view has its own.
  const during = await page.evaluate(async () => {
    const { turnPage } = await import('/reader/turn/turn.js');
    const turning = turnPage(1);
    await new Promise((resolve) => setTimeout(resolve, 120));
    const n = document.querySelectorAll('#pageHost .page-text').length;
    await turning;
    return n;
  });
  assert.equal(during, 0);
  await page.waitForFunction(() => document.querySelectorAll('#pageHost > .page-text').length === 2);
  // Turned upright for portrait reading: one page, its text laid over it, turned with it.
  await page.keyboard.press('r');
  // Re-fits may follow the turn: what counts is the layout it settles in.
  await page.waitForFunction(() => {
    const boxes = ['#pageHost > .page-text', '#pageHost > canvas.base'].map((selector) => {
      const r = document.querySelector(selector)?.getBoundingClientRect();
      return r && [r.left, r.top, r.width, r.height].map(Math.round).join(' ');
    });
    return document.body.classList.contains('rot90') && document.querySelectorAll('#pageHost > .page-text').length === 1
      && boxes[0] && boxes[0] === boxes[1];
  });
});

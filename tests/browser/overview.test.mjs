// The overview (T) in a plain browser: it opens on the page read, marked and in view; a click
// shows a page; Escape closes it before anything behind it; its keys never turn the page behind;
// a 600-page document keeps only a screenful of cards and canvases; night paper draws the
// thumbnails by night; Arabic fills the rows from the right.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, pageProblems, waitForSettledView } from './harness.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

const STORE_KEY = 'tovaro:store';

/** A document (the 600-page fixture) open on `start`, with settings stored before the boot. */
async function reading({ start = 250, settings = {}, doc = 'pages-600.pdf' } = {}) {
  const page = await session.newPage();
  await page.addInitScript(([key, s]) => {
    localStorage.setItem(key, JSON.stringify({ progress: {}, recents: [], settings: s, migrated: true }));
  }, [STORE_KEY, settings]);
  assert.equal(await openApp(page, session, `?file=${fixture(doc)}`), 'done');
  await waitForSettledView(page);
  await page.evaluate(async (p) => {
    window.__state = (await import('/reader/core/state.js')).state;
    await (await import('/reader/view/render.js')).showPage(p);
  }, start);
  await waitForSettledView(page, { indicator: `${start} / ${/pages-(\d+)/.exec(doc)[1]}` });
  return page;
}

const isOpen = (page) => page.evaluate(() => !document.getElementById('overviewBox').classList.contains('closed'));
const focused = (page) => page.evaluate(() => Number(document.activeElement?.dataset?.page ?? 0));
/** Waits until the card of page `p` shows its thumbnail. */
const drawn = (page, p) => page.waitForSelector(`.overview-card.drawn[data-page="${p}"]`);

/** Whether the card of page `p` lies wholly inside the grid's box and the window. */
const cardInView = (page, p) => page.evaluate((n) => {
  const card = document.querySelector(`.overview-card[data-page="${n}"]:not([hidden])`);
  if (!card) return false;
  const c = card.getBoundingClientRect();
  const g = document.getElementById('overviewGrid').getBoundingClientRect();
  const inside = (r) => c.top >= r.top && c.bottom <= r.bottom && c.left >= r.left && c.right <= r.right;
  return inside(g) && inside({ top: 0, left: 0, bottom: innerHeight, right: innerWidth });
}, p);

test('T opens on the page read, marked, in view and focused; keys move in the grid; Escape, then a click', async () => {
  const page = await reading();
  await page.keyboard.press('t');
  await drawn(page, 250);
  assert.ok(await cardInView(page, 250));
  assert.deepEqual(await page.$$eval('.overview-card.current', (cs) => cs.map((c) => c.dataset.page)), ['250']);
  assert.equal(await focused(page), 250);
  assert.equal(await page.textContent('.overview-card[data-page="250"] .overview-num'), '250');

  // B shows the ribbon on the card at once; a zone key and Ctrl+wheel leave the page behind as it is.
  await page.keyboard.press('b');
  await page.waitForSelector('.overview-card.bookmarked[data-page="250"]');
  await page.keyboard.press('u');
  await page.keyboard.down('Control');
  await page.mouse.move(600, 400);
  await page.mouse.wheel(0, -120);
  await page.keyboard.up('Control');
  assert.deepEqual(await page.evaluate(() => [window.__state.partZoom, window.__state.userZoom]), [null, 1]);
  await page.keyboard.press('b');
  await page.waitForSelector('.overview-card[data-page="250"]:not(.bookmarked)');

  // The grid's keys never turn the page behind it.
  for (const key of ['ArrowRight', 'ArrowDown', 'PageDown', 'PageUp', 'ArrowLeft', 'End', 'Home']) await page.keyboard.press(key);
  assert.equal(await focused(page), 1);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  const below = await focused(page);
  assert.ok(below > 2, `a row down from page 2: ${below}`);
  assert.equal(await page.evaluate(() => window.__state.currentPage), 250);

  // Escape closes the grid first, then T reopens it; T closes it again.
  await page.keyboard.press('Escape');
  assert.equal(await isOpen(page), false);
  assert.equal(await page.evaluate(() => window.__state.currentPage), 250);
  await page.keyboard.press('Shift+T');
  assert.equal(await isOpen(page), true);
  await page.keyboard.press('t');
  assert.equal(await isOpen(page), false);

  // The top-bar button opens it, and shows over the open grid, which the document itself
  // scrolls; a click on a card shows that page and closes the grid.
  await page.mouse.move(550, 10);
  await page.waitForSelector('#topbar.show');
  await page.click('#btnOverview');
  await drawn(page, 251);
  assert.ok(await page.evaluate(() => document.scrollingElement.scrollTop) > 0, 'the document scrolled to page 251');
  await page.mouse.move(550, 300);
  await page.mouse.move(550, 10);
  await page.waitForSelector('#topbar.show');
  await page.click('#btnOverview');
  assert.equal(await isOpen(page), false);
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0);
  await page.keyboard.press('t');
  await drawn(page, 251);
  await page.click('.overview-card[data-page="251"]');
  await waitForSettledView(page, { indicator: '251 / 600' });
  assert.equal(await isOpen(page), false);
  // Enter on the focused card does the same.
  await page.keyboard.press('t');
  await drawn(page, 251);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await waitForSettledView(page, { indicator: '252 / 600' });
  // A page reached another way while the grid is open (here the jump box) is shown, not kept
  // behind the grid.
  await page.keyboard.press('t');
  await drawn(page, 252);
  await page.keyboard.press('Control+g');
  await page.keyboard.type('10');
  await page.keyboard.press('Enter');
  await waitForSettledView(page, { indicator: '10 / 600' });
  assert.equal(await isOpen(page), false);
  assert.deepEqual(pageProblems(page), []);
});

test('a 600-page document keeps a screenful of cards and canvases, however far the grid scrolls', async () => {
  const page = await reading({ start: 1 });
  const baseline = await page.evaluate(() => document.querySelectorAll('canvas').length);
  await page.keyboard.press('t');
  await drawn(page, 1);
  const counts = [];
  const count = () => page.evaluate(() => ({
    canvases: document.querySelectorAll('canvas').length,
    cards: document.querySelectorAll('.overview-card').length,
  }));
  for (let i = 0; i < 30; i++) {
    await page.keyboard.press('PageDown');
    if (i % 10 === 9) counts.push(await count());
  }
  await page.keyboard.press('End');
  await drawn(page, 600);
  counts.push(await count());
  const stats = await page.evaluate(async () => (await import('/reader/overview/thumbs.js')).thumbStats());
  for (const c of counts) {
    // Seven rows of seven cards at most (a screen and a row either side), one canvas each.
    assert.ok(c.cards <= 49, `cards ${c.cards}`);
    assert.ok(c.canvases - baseline <= c.cards, `canvases ${c.canvases} (${baseline} before) for ${c.cards} cards`);
  }
  assert.ok(stats.count < 200, `thumbnails kept: ${stats.count}`);
  assert.equal(await page.evaluate(() => window.__state.currentPage), 1);
  assert.deepEqual(pageProblems(page), []);
});

test('turned, the grid turns with the interface and scrolls in its own box; upright again, the document scrolls it', async () => {
  const page = await reading({ start: 250 });
  await page.keyboard.press('t');
  await drawn(page, 250);
  // R is a key of the page behind: the top bar's button turns the interface with the grid open.
  await page.mouse.move(550, 10);
  await page.waitForSelector('#topbar.show');
  await page.click('#btnRotate');
  await page.waitForFunction(() => document.body.classList.contains('rot90'));
  const turned = () => page.evaluate(() => ({
    inContainer: document.getElementById('viewport').contains(document.getElementById('overviewBox')),
    grid: document.getElementById('overviewGrid').scrollTop,
    page: document.scrollingElement.scrollTop,
  }));
  const during = await turned();
  assert.equal(during.inContainer, true);
  assert.ok(during.grid > 0, 'the grid scrolled in its own box');
  assert.equal(during.page, 0);
  await drawn(page, 250);
  assert.ok(await cardInView(page, 250) || await page.evaluate(() => {
    // Turned, the card's box on screen is the grid's turned box: compare in the grid's own axes.
    const card = document.querySelector('.overview-card[data-page="250"]:not([hidden])');
    const grid = document.getElementById('overviewGrid');
    return card.offsetTop >= grid.scrollTop && card.offsetTop + card.offsetHeight <= grid.scrollTop + grid.clientHeight;
  }), 'page 250 in view, turned');
  await page.keyboard.press('PageDown');
  const focusedTurned = await focused(page);
  assert.ok(focusedTurned > 250, `Page Down moved the focus on: ${focusedTurned}`);
  // Turned right, the top bar stands along the window's right edge, turned left along its left.
  await page.mouse.move(1000, 400);
  await page.mouse.move(1095, 400);
  await page.waitForSelector('#topbar.show');
  await page.click('#btnRotate');
  await page.waitForFunction(() => document.body.classList.contains('rot270'));
  await page.mouse.move(100, 400);
  await page.mouse.move(5, 400);
  await page.waitForSelector('#topbar.show');
  await page.click('#btnRotate');
  await page.waitForFunction(() => !document.body.className.includes('rot'));
  const upright = await turned();
  assert.equal(upright.inContainer, false);
  assert.ok(upright.page > 0, 'the document scrolls the grid again');
  assert.equal(await isOpen(page), true);
  assert.ok(await cardInView(page, focusedTurned), 'the card last focused in view');
  await page.keyboard.press('Escape');
  assert.equal(await isOpen(page), false);
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0);
  assert.deepEqual(pageProblems(page), []);
});

test('night paper draws the thumbnails by night', async () => {
  const tone = (page, p) => page.$eval(`.overview-card[data-page="${p}"] canvas`, (canvas) => {
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let sum = 0;
    for (let i = 0; i < data.length; i += 4) sum += 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2];
    return sum / (data.length / 4);
  });
  const page = await reading({ start: 3, settings: { paper: 'night' }, doc: 'pages-12.pdf' });
  await page.keyboard.press('t');
  await drawn(page, 3);
  assert.ok(await tone(page, 3) < 80, 'a dark page');
  // N switches the paper: the grid's thumbnails follow.
  await page.keyboard.press('n');
  await page.waitForFunction(() => document.documentElement.dataset.paper === 'day');
  await page.waitForFunction(() => {
    const c = document.querySelector('.overview-card[data-page="3"] canvas');
    if (!c?.width) return false;
    const d = c.getContext('2d').getImageData(Math.floor(c.width / 2), 2, 1, 1).data;
    return d[0] > 200;
  });
  assert.ok(await tone(page, 3) > 170, 'a light page by day');
  assert.deepEqual(pageProblems(page), []);
});

test('Arabic fills the rows from the right, and the arrows follow; T does nothing without a document', async () => {
  const page = await reading({ start: 2, settings: { locale: 'ar' }, doc: 'pages-12.pdf' });
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
  await page.keyboard.press('t');
  await drawn(page, 2);
  const x = (p) => page.$eval(`.overview-card[data-page="${p}"]`, (c) => c.getBoundingClientRect().left);
  assert.ok(await x(1) > await x(2), 'page 1 right of page 2');
  const grid = await page.$eval('#overviewGrid', (g) => g.getBoundingClientRect().right);
  const width = await page.$eval('.overview-card[data-page="1"]', (c) => c.getBoundingClientRect().width);
  assert.ok(grid - ((await x(1)) + width) < 60, 'page 1 at the right edge');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(page), 3);
  assert.equal(await page.getAttribute('#btnOverview', 'title'), 'كل الصفحات في لمحة (T)');

  const home = await session.newPage();
  assert.equal(await openApp(home, session), 'done');
  await home.keyboard.press('t');
  assert.equal(await isOpen(home), false);
  assert.equal(await home.isDisabled('#btnOverview'), true);
});

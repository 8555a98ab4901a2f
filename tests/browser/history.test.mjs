// The history of jumps in a plain browser: links, the outline, the jump box and End as jumps,
// Alt+Left / Alt+Right, the pointer's back and forward buttons, the back button, turns that carry
// the current entry along, and a browser that never leaves the reader.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, pageProblems, waitForSettledView } from './harness.mjs';
import { FIND_LAYOUT } from '../fixtures/text-builders.mjs';
import { A4 } from '../fixtures/pdf-builders.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

async function reading(doc, { pageBefore = false } = {}) {
  const page = await session.newPage();
  // A page before the reader in the tab's history, which the browser's own back would leave for.
  if (pageBefore) await page.goto(session.url('/fixtures/notes.pdf'));
  assert.equal(await openApp(page, session, `?file=${fixture(doc)}`), 'done');
  await page.waitForSelector('#pageHost > canvas.page-layer.base');
  await page.waitForFunction(() => document.getElementById('outlineList').childElementCount > 0);
  await waitForSettledView(page);
  return page;
}

/** Waits until the view of page n is shown at rest. */
const at = (page, n) => waitForSettledView(page, { indicator: `${n} / 12` });

/** The back button's label, or null while it is hidden. */
const backButton = (page) => page.evaluate(() => {
  const b = document.getElementById('btnBack');
  return b.classList.contains('closed') || getComputedStyle(b).display === 'none' ? null : b.textContent;
});

/** The pointer's back (3) or forward (4) button pressed and released over the page. */
const pointerButton = (page, button) => page.evaluate((b) => {
  const stage = document.getElementById('stage');
  for (const type of ['mousedown', 'mouseup', 'auxclick']) {
    stage.dispatchEvent(new MouseEvent(type, { button: b, bubbles: true, cancelable: true, clientX: 500, clientY: 400 }));
  }
}, button);

async function clickLink(page, link) {
  await page.waitForSelector('#pageHost .pdf-link', { state: 'attached' });
  const point = await page.evaluate(async ([rect, height]) => {
    const { state } = await import('/reader/core/state.js');
    const r = document.querySelector('#pageHost > canvas.base').getBoundingClientRect();
    const scale = state.baseScale * state.userZoom;
    return { x: r.left + ((rect[0] + rect[2]) / 2) * scale, y: r.top + (height - (rect[1] + rect[3]) / 2) * scale };
  }, [link.rect, A4[1]]);
  await page.mouse.click(point.x, point.y);
}

test('a link, the jump box and End are jumps; back and forward by keys and pointer buttons; turns carry the entry', async () => {
  const page = await reading('find-links.pdf');
  assert.equal(await backButton(page), null);

  await clickLink(page, FIND_LAYOUT.links.chapterFive);
  await at(page, 5);
  assert.equal(await backButton(page), '← p. 1');
  await page.keyboard.press('Alt+ArrowLeft');
  await at(page, 1);
  assert.equal(await backButton(page), null, 'no way back from the oldest entry');
  await page.keyboard.press('Alt+ArrowRight');
  await at(page, 5);

  // Reading on after the jump: Back then Forward returns to where reading went, not to page 5.
  await page.keyboard.press('ArrowRight');
  await at(page, 6);
  await page.keyboard.press('ArrowRight');
  await at(page, 7);
  await page.keyboard.press('Alt+ArrowLeft');
  await at(page, 1);
  await page.keyboard.press('Alt+ArrowRight');
  await at(page, 7);

  // End is a jump; the pointer's back button returns from it.
  await page.keyboard.press('End');
  await at(page, 12);
  assert.equal(await backButton(page), '← p. 7');
  await pointerButton(page, 3);
  await at(page, 7);
  // The jump box from there drops the forward entry (12).
  await page.keyboard.press('Control+g');
  await page.fill('#jumpInput', '3');
  await page.keyboard.press('Enter');
  await at(page, 3);
  await pointerButton(page, 4);
  await page.keyboard.press('Alt+ArrowRight');
  await waitForSettledView(page);
  assert.equal(await page.textContent('#pageIndicator'), '3 / 12', 'nothing forward after a new jump');
  const back = [];
  for (let i = 0; i < 3; i += 1) {
    await page.keyboard.press('Alt+ArrowLeft');
    await waitForSettledView(page);
    back.push(await page.textContent('#pageIndicator'));
  }
  assert.deepEqual(back, ['7 / 12', '1 / 12', '1 / 12'], 'back through 7 and 1, then quietly nothing');
  assert.equal(await page.textContent('#toast'), '');

  // Home clears it.
  await page.evaluate(async () => (await import('/reader/open/home.js')).goHome());
  assert.equal(await backButton(page), null);
  assert.deepEqual(pageProblems(page), []);
});

test('an outline jump, the back button, and a plain browser that stays in the reader', async () => {
  const page = await reading('outline.pdf', { pageBefore: true });
  const url = page.url();
  assert.ok(await page.evaluate(() => history.length) > 1);
  await page.evaluate(() => {
    window.__defaults = [];
    const note = (e) => window.__defaults.push(`${e.type}:${e.defaultPrevented}`);
    window.addEventListener('keydown', (e) => { if (e.key === 'ArrowLeft') note(e); });
    for (const type of ['mouseup', 'auxclick']) window.addEventListener(type, (e) => { if (e.button === 3) note(e); });
  });
  await page.mouse.move(550, 10);
  await page.waitForSelector('#topbar.show');
  await page.click('#btnOutline');
  await page.click('#outlineList .outline-item:has-text("Section 2.1")');
  await at(page, 10);
  assert.equal(await backButton(page), '← p. 1');
  assert.equal(await page.getAttribute('#btnBack', 'title'), 'Back to page 1 (Alt+←)');
  await page.mouse.move(550, 10);
  await page.waitForSelector('#topbar.show');
  await page.click('#btnBack');
  await at(page, 1);
  assert.equal(await backButton(page), null);

  // At the oldest entry the keys and buttons do nothing, and the browser does not go back either.
  await page.keyboard.press('Alt+ArrowLeft');
  await pointerButton(page, 3);
  await waitForSettledView(page, { indicator: '1 / 12' });
  assert.equal(page.url(), url);
  assert.deepEqual(await page.evaluate(() => window.__defaults), ['keydown:true', 'mouseup:true', 'auxclick:true']);
  assert.deepEqual(pageProblems(page), []);
});

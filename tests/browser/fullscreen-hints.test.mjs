// Full screen in a plain browser (F, F11, Escape, the browser's own F11 full screen, a refusal)
// and the reader's key hints: edge cards near the logical side edges, their auto-hide, the
// cheat sheet that swallows clicks, and the way home that closes both.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, pageProblems } from './harness.mjs';
import { BROWSER_F11_TOAST, TOGGLE_FAILED_TOAST } from '../../ui/reader/chrome/fullscreen.js';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

/** A page with pages-12.pdf open; init runs before any page script (an init script). */
async function reading(init) {
  const page = await session.newPage();
  if (init) await page.addInitScript(init);
  assert.equal(await openApp(page, session, `?file=${fixture('pages-12.pdf')}`), 'done');
  await page.waitForSelector('#pageHost > canvas.page-layer.base');
  return page;
}

const inFullscreen = (page) => page.evaluate(() => Boolean(document.fullscreenElement));
const waitFullscreen = (page, on) => page.waitForFunction((want) => Boolean(document.fullscreenElement) === want, on);
const toast = (page) => page.evaluate(() => {
  const el = document.getElementById('toast');
  return el.classList.contains('fade-out') ? '' : el.textContent;
});

/** The hint layer and cards as the page shows them. */
const hints = (page) => page.evaluate(() => {
  const layer = document.getElementById('shortcutHints');
  const overlay = document.getElementById('hintOverlay');
  return {
    layer: !layer.classList.contains('closed'),
    layerHidden: layer.getAttribute('aria-hidden'),
    left: document.getElementById('edgeHintLeft').classList.contains('visible'),
    right: document.getElementById('edgeHintRight').classList.contains('visible'),
    sheet: !overlay.classList.contains('closed'),
    sheetHidden: overlay.getAttribute('aria-hidden'),
  };
});
const waitHints = (page, want, timeout) => page.waitForFunction((w) => {
  const layer = document.getElementById('shortcutHints');
  return !layer.classList.contains('closed') === w.layer
    && document.getElementById('edgeHintLeft').classList.contains('visible') === w.left
    && document.getElementById('edgeHintRight').classList.contains('visible') === w.right;
}, want, { timeout });

test('F and F11 switch the page full screen over; Escape leaves it, then goes home', async () => {
  const page = await reading();
  // The opening asked without a user gesture, which a desktop browser refuses.
  assert.equal(await inFullscreen(page), false);
  await page.keyboard.press('f');
  await waitFullscreen(page, true);
  await page.keyboard.press('F');
  await waitFullscreen(page, false);
  await page.keyboard.press('F11');
  await waitFullscreen(page, true);

  await page.keyboard.press('Escape');
  await waitFullscreen(page, false);
  assert.equal(await toast(page), 'Exited fullscreen · Esc again for home');
  assert.equal(await page.evaluate(() => document.getElementById('startScreen').classList.contains('closed')), true);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('startScreen').classList.contains('closed'));
  assert.deepEqual(pageProblems(page), []);
});

test("in the browser's own F11 full screen, F only explains and F11 is left to the browser", async () => {
  const page = await reading(() => {
    const real = window.matchMedia.bind(window);
    window.matchMedia = (query) => (query === '(display-mode: fullscreen)' ? { matches: true, media: query } : real(query));
    window.__f11 = [];
    window.addEventListener('keydown', (e) => { if (e.key === 'F11') window.__f11.push(e.defaultPrevented); });
  });
  await page.keyboard.press('f');
  assert.equal(await toast(page), BROWSER_F11_TOAST);
  await page.keyboard.press('F11');
  assert.deepEqual(await page.evaluate(() => window.__f11), [false]);
  assert.equal(await inFullscreen(page), false);
});

test('a refused full screen: F says so; a rotation stays in force without a word', async () => {
  const page = await reading(() => {
    Element.prototype.requestFullscreen = () => Promise.reject(new TypeError('denied'));
  });
  await page.keyboard.press('f');
  await page.waitForFunction((text) => document.getElementById('toast').textContent === text, TOGGLE_FAILED_TOAST);
  assert.ok(page.logs.some((log) => log.type === 'warning' && log.text.startsWith('fullscreen toggle failed')));

  await page.keyboard.press('r');
  await page.waitForFunction(() => document.body.classList.contains('rot90'));
  await page.waitForFunction((text) => document.getElementById('toast').textContent !== text, TOGGLE_FAILED_TOAST);
  assert.equal(await inFullscreen(page), false);
  assert.equal(await page.evaluate(async () => (await import('/reader/core/state.js')).state.rotation), 90);
});

test('edge hints: both after opening until 5 s pass, then the card of the edge the pointer nears', async () => {
  const page = await reading();
  assert.deepEqual(await hints(page), {
    layer: true, layerHidden: 'false', left: true, right: true, sheet: false, sheetHidden: 'true',
  });
  await waitHints(page, { layer: false, left: false, right: false }, 8000);
  assert.equal((await hints(page)).layerHidden, 'true');

  const cases = [
    // [x, y, expected] with the window 1100 × 800; 56 from a side edge counts as near.
    [1100 - 50, 400, { layer: true, left: false, right: true }],
    [550, 400, { layer: true, left: false, right: true }], // the middle changes nothing
    [40, 400, { layer: true, left: true, right: false }],
    [1100 - 60, 300, { layer: true, left: true, right: false }],
  ];
  for (const [x, y, want] of cases) {
    await page.mouse.move(x, y);
    await waitHints(page, want, 2000);
  }
  // The card of the right edge sits 6 further out until it slides in.
  await page.mouse.move(1095, 400);
  await waitHints(page, { layer: true, left: false, right: true }, 2000);
  await page.waitForFunction(() => document.getAnimations().length === 0);
  const offsets = await page.evaluate(() => ['edgeHintLeft', 'edgeHintRight'].map((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return id === 'edgeHintLeft' ? box.left : window.innerWidth - box.right;
  }));
  assert.deepEqual(offsets, [2 - 6, 2]);
});

test('at rotation 90 the top and bottom screen edges are the logical left and right', async () => {
  const page = await reading();
  await page.mouse.move(20, 400);
  await waitHints(page, { layer: true, left: true, right: false }, 2000);
  await page.keyboard.press('r');
  // R is a key press, so its full screen is granted; the re-fit after it shows both cards.
  await page.waitForFunction(() => document.body.classList.contains('rot90') && document.fullscreenElement);
  await waitHints(page, { layer: true, left: true, right: true }, 5000);
  await page.mouse.move(550, 20);
  await waitHints(page, { layer: true, left: true, right: false }, 2000);
  await page.mouse.move(550, 780);
  await waitHints(page, { layer: true, left: false, right: true }, 2000);
  // Near the left and right screen edges is the middle of the turned interface.
  await page.mouse.move(20, 400);
  assert.deepEqual(await hints(page).then(({ left, right }) => [left, right]), [false, true]);
});

test('the cheat sheet swallows clicks and edge movement; Escape closes it; home closes all', async () => {
  const page = await reading();
  await page.keyboard.press(' ');
  assert.deepEqual(await hints(page), {
    layer: false, layerHidden: 'true', left: false, right: false, sheet: true, sheetHidden: 'false',
  });
  assert.equal(await page.textContent('.hint-overlay-title'), 'Shortcuts');
  assert.equal(await page.textContent('.hint-overlay-foot'),
    'Space hides the cheat sheet · move to screen edges for shortcuts (auto-hide after ~5s)');
  assert.equal(await page.locator('.hint-overlay-list .hint-row').count(), 14);
  assert.equal(await page.textContent('#edgeHintLeft .edge-hint-extra > div:last-child kbd'), 'Space');

  await page.mouse.move(1095, 400);
  await page.mouse.click(1060, 400); // the side zone that turns forward
  assert.equal((await hints(page)).right, false);
  assert.equal(await page.textContent('#pageIndicator'), '1 / 12');

  await page.keyboard.press('Escape');
  assert.equal((await hints(page)).sheet, false);
  // Opened and hit in one task, before any frame: the sheet takes the pointer at once.
  await page.waitForFunction(() => getComputedStyle(document.getElementById('hintOverlay')).visibility === 'hidden');
  assert.equal(await page.evaluate(async () => {
    const { setHintOverlay } = await import('/reader/chrome/hints.js');
    setHintOverlay(true);
    const hit = Boolean(document.elementFromPoint(1060, 400)?.closest('#hintOverlay'));
    setHintOverlay(false);
    return hit;
  }), true);
  await page.mouse.click(1060, 400);
  await page.waitForFunction(() => document.getElementById('pageIndicator').textContent === '2 / 12');

  await page.keyboard.press(' ');
  await page.mouse.move(1095, 300);
  await page.keyboard.press(' ');
  await page.mouse.move(1096, 300);
  await waitHints(page, { layer: true, left: false, right: true }, 2000);
  await page.keyboard.press(' ');
  await page.evaluate(async () => (await import('/reader/open/home.js')).goHome());
  assert.deepEqual(await hints(page), {
    layer: false, layerHidden: 'true', left: false, right: false, sheet: false, sheetHidden: 'true',
  });
  assert.equal(await page.evaluate(async () => (await import('/reader/chrome/hints.js')).edgeHintsTimed()), false);
});

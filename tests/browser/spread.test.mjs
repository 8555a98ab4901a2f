// The spread view and scanned-spread detection in a plain browser: real fixtures measured,
// the reaction at opening, turning through pairs, the switch and its refusals.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, pageProblems, waitForSettledView } from './harness.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

const STORE_KEY = 'tovaro:store';

/** A page reading `file`, with window.__r holding the reader's state and actions. */
async function reading(file, { settings, page = null } = {}) {
  page ??= await session.newPage();
  if (settings) {
    await page.addInitScript(([key, s]) => {
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem(key, JSON.stringify({ progress: {}, recents: [], settings: s, migrated: true }));
      }
    }, [STORE_KEY, settings]);
  }
  assert.equal(await openApp(page, session, `?file=${fixture(file)}`), 'done');
  await page.evaluate(async () => {
    const [{ state }, { commands }, { showPage }, detect] = await Promise.all([
      import('/reader/core/state.js'), import('/reader/input/input.js'), import('/reader/view/render.js'),
      import('/reader/spread/detect.js'),
    ]);
    window.__r = { state, act: (name, ...args) => commands[name](...args), showPage, detect };
  });
  await settled(page);
  return page;
}

/** No turn runs and the host holds the view the current page stands for, at rest. */
const settled = (page) => waitForSettledView(page);

const waitToast = (page, text) => page.waitForFunction((t) => {
  const toast = document.getElementById('toast');
  return toast.textContent === t && !toast.classList.contains('fade-out');
}, text);

const indicator = (page) => page.textContent('#pageIndicator');
const shownWidth = (page) => page.evaluate(() => parseFloat(document.querySelector('#pageHost > canvas').style.width));
const storedSpread = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? '{}').settings?.spread, STORE_KEY);

async function press(page, key) {
  await page.keyboard.press(key);
  await settled(page);
}

describe('scanned-spread detection', () => {
  test('real documents: scanned spreads found by their seam or their shape, others not', async () => {
    const cases = [
      ['scan-spreads.pdf', true], // 1.3 wide, light seam: every sample votes
      ['mixed-cover-spreads.pdf', true], // the portrait cover is never sampled
      ['wide-140.pdf', true], // wide enough to count by shape alone
      ['wide-no-gutter.pdf', false], // 1.3 wide but the text runs across the middle
      ['mixed-one-spread.pdf', false], // a single vote is not enough
      ['pages-12.pdf', false],
    ];
    for (const [file, expected] of cases) {
      const page = await reading(file);
      const found = await page.evaluate(() => window.__r.detect.detectPreSpread(window.__r.state.pdfDoc));
      assert.equal(found, expected, file);
      if (expected) await page.waitForFunction(() => window.__r.state.pdfPreSpread === true);
      assert.deepEqual(pageProblems(page), [], file);
      await page.close();
    }
  });

  test('opening a scanned spread with the spread setting on: pairs first, then single pages, setting off', async () => {
    const page = await session.newPage();
    // Widths of every page canvas put on screen, from the very first display on.
    await page.addInitScript(() => {
      window.__widths = [];
      document.addEventListener('DOMContentLoaded', () => {
        new MutationObserver((records) => {
          for (const r of records) for (const n of r.addedNodes) if (n.tagName === 'CANVAS') window.__widths.push(parseFloat(n.style.width));
        }).observe(document.getElementById('pageHost'), { childList: true });
      });
    });
    await reading('scan-spreads.pdf', { settings: { spread: true }, page });
    await waitToast(page, 'Scanned spread PDF detected · kept single-page view');
    await settled(page);
    // The cover was first fitted as half of a pair, then alone: wider.
    const widths = await page.evaluate(() => window.__widths);
    assert.ok(widths.length >= 2 && widths.at(-1) > widths[0] * 1.5, JSON.stringify(widths));
    await page.waitForFunction((key) => JSON.parse(localStorage.getItem(key)).settings.spread === false, STORE_KEY);
    assert.equal(await indicator(page), '1 / 8');
    const button = await page.evaluate(() => {
      const b = document.getElementById('btnSpread');
      return { disabled: b.disabled, title: b.title, text: b.textContent };
    });
    assert.deepEqual(button, {
      disabled: true, title: 'Scanned spread PDF · each page already shows two pages', text: 'Single',
    });
    await press(page, 'ArrowRight');
    assert.equal(await indicator(page), '2 / 8');
    // The next ordinary document opens in single pages, its button enabled again.
    await page.evaluate(async () => {
      const { openData } = await import('/reader/open/open.js');
      const bytes = new Uint8Array(await (await fetch('/fixtures/pages-6.pdf')).arrayBuffer());
      await openData(bytes, 'pages-6.pdf', bytes.length);
    });
    await page.waitForFunction(() => !document.getElementById('btnSpread').disabled);
    await settled(page);
    await press(page, 'ArrowRight');
    assert.equal(await indicator(page), '2 / 6');
    assert.deepEqual(await page.evaluate(() => ({
      text: document.getElementById('btnSpread').textContent, title: document.getElementById('btnSpread').title,
    })), { text: 'Single', title: 'Single / spread (D)' });
    assert.deepEqual(pageProblems(page), []);
  });
});

describe('the spread view', () => {
  test('turning through six pages: the cover alone, two pairs, the last page alone', async () => {
    const page = await reading('pages-6.pdf', { settings: { spread: true } });
    assert.equal(await page.textContent('#btnSpread'), 'Spread');
    assert.equal(await indicator(page), '1 / 6');
    const cover = await shownWidth(page);
    const seen = [];
    for (let i = 0; i < 4; i++) {
      await press(page, 'ArrowRight');
      seen.push(await indicator(page));
    }
    assert.deepEqual(seen, ['2-3 / 6', '4-5 / 6', '6 / 6', '6 / 6']);
    await press(page, 'ArrowLeft');
    assert.equal(await indicator(page), '4-5 / 6');
    // A pair is one composite canvas, twice as wide as a page at the shared two-column scale.
    const pair = await shownWidth(page);
    assert.ok(Math.abs(pair - 2 * cover) <= 1, `pair ${pair}, cover ${cover}`);
    assert.equal(await page.evaluate(() => window.__r.state.currentPage), 4);
    assert.ok(await page.evaluate(() => window.__r.state.renderCache.has('s4')));
    // The composite's spine is shaded: darker at the seam than at the paper beside it.
    const spine = await page.evaluate(() => {
      const c = document.querySelector('#pageHost > canvas');
      const at = (x) => c.getContext('2d').getImageData(x, Math.floor(c.height * 0.03), 1, 1).data[0];
      const mid = c.width / 2;
      return { seam: at(Math.floor(mid) - 1), paper: at(Math.floor(mid) - 40) };
    });
    assert.ok(spine.seam < spine.paper, JSON.stringify(spine));
    await press(page, 'Home');
    assert.equal(await indicator(page), '1 / 6');
    assert.deepEqual(pageProblems(page), []);
  });

  test('D switches: on from page 5 shows 4–5, off from 4–5 shows 4; the wish is stored', async () => {
    const page = await reading('pages-6.pdf');
    await page.evaluate(() => window.__r.showPage(5));
    await settled(page);
    await page.keyboard.press('d');
    await waitToast(page, 'Switched to spread (cover alone, then pairs)');
    await page.waitForFunction(() => document.getElementById('pageIndicator').textContent === '4-5 / 6');
    await settled(page);
    assert.equal(await page.textContent('#btnSpread'), 'Spread');
    await page.waitForFunction((key) => JSON.parse(localStorage.getItem(key) ?? '{}').settings?.spread === true, STORE_KEY);
    await page.keyboard.press('d');
    await waitToast(page, 'Switched to single page');
    await page.waitForFunction(() => document.getElementById('pageIndicator').textContent === '4 / 6');
    assert.equal(await page.textContent('#btnSpread'), 'Single');
    await page.waitForFunction((key) => JSON.parse(localStorage.getItem(key)).settings.spread === false, STORE_KEY);
    assert.deepEqual(pageProblems(page), []);
  });

  test('without a document the switch only changes the wish, the label and says so', async () => {
    const page = await session.newPage();
    assert.equal(await openApp(page, session), 'done');
    await page.keyboard.press('d');
    await waitToast(page, 'Switched to spread (cover alone, then pairs)');
    assert.equal(await page.textContent('#btnSpread'), 'Spread');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#pageHost > *').length), 0);
    assert.deepEqual(pageProblems(page), []);
  });

  test('refusals: a scanned spread first, then the rotation; neither changes anything', async () => {
    const scanned = await reading('scan-spreads.pdf');
    // The detection's own toast comes after a re-fit; the refusal's must not be overwritten by it.
    await waitToast(scanned, 'Scanned spread PDF detected · kept single-page view');
    await scanned.evaluate(() => { window.__r.act('cycleRotation'); });
    // The rotation's toast follows its re-fit; D is pressed after it, or it would cover the refusal.
    await waitToast(scanned, 'Portrait · top toward right · stand laptop counter-clockwise · R to cycle');
    assert.ok(await scanned.evaluate(() => document.body.classList.contains('rot90')));
    await scanned.keyboard.press('d');
    await waitToast(scanned, 'Each page is already a scanned spread; pairing is disabled');

    const rotated = await reading('pages-6.pdf', { settings: { spread: true } });
    await rotated.keyboard.press('r');
    await waitToast(rotated, 'Portrait · top toward right · stand laptop counter-clockwise · R to cycle');
    await settled(rotated);
    // Turned: one page, the button tells the view in force, the wish stays.
    assert.equal(await rotated.textContent('#btnSpread'), 'Single');
    await rotated.keyboard.press('ArrowRight');
    await settled(rotated);
    assert.equal(await indicator(rotated), '2 / 6');
    await rotated.keyboard.press('d');
    await waitToast(rotated, 'Spread mode is unavailable in portrait (portrait is for enlarging a single page)');
    assert.equal(await storedSpread(rotated), true);
    // Upright again: the pair comes back.
    await rotated.keyboard.press('r');
    await waitToast(rotated, 'Portrait · top toward left · stand laptop clockwise · R to cycle');
    await rotated.keyboard.press('r');
    await waitToast(rotated, 'Back to normal orientation');
    await settled(rotated);
    assert.equal(await rotated.textContent('#btnSpread'), 'Spread');
    assert.equal(await indicator(rotated), '2-3 / 6');
    assert.deepEqual([...pageProblems(scanned), ...pageProblems(rotated)], []);
  });
});

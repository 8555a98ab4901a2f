// Night paper in a plain browser: the switch and its storage, the system's preference followed
// without being stored, pages drawn light on dark with their pictures kept in colour, no cached
// day page shown in night, and the contrast of every chrome text on its own surface in night.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, pageProblems, waitForSettledView } from './harness.mjs';
import { GROUPED, PHOTO_COLOURS, PHOTO_PAGE, SCAN } from '../fixtures/picture-builders.mjs';
import { A4 } from '../fixtures/pdf-builders.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

const STORE_KEY = 'tovaro:store';
const storedPaper = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? '{}').settings?.paper, STORE_KEY);
/** Waits until the store holds `value` as the paper (saving is deferred a moment). */
const waitStored = (page, value) => page.waitForFunction(([key, v]) => JSON.parse(localStorage.getItem(key) ?? '{}').settings?.paper === v, [STORE_KEY, value]);
const rootPaper = (page) => page.evaluate(() => document.documentElement.dataset.paper);

/** Luminance statistics of the shown page canvas: its mean, and the share of light and dark pixels. */
const canvasTones = (page) => page.evaluate(() => {
  const canvas = document.querySelector('#pageHost canvas.base');
  const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  let sum = 0;
  let light = 0;
  let dark = 0;
  const n = data.length / 4;
  for (let i = 0; i < data.length; i += 4) {
    const y = 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2];
    sum += y;
    if (y > 170) light += 1;
    if (y < 60) dark += 1;
  }
  return { mean: sum / n, light: light / n, dark: dark / n };
});

async function press(page, key) {
  await page.keyboard.press(key);
  await waitForSettledView(page);
}

/**
 * Mean colours of small patches of the shown canvas, each given by its centre as fractions of
 * the canvas from the top left.
 */
const patches = (page, points) => page.evaluate((pts) => {
  const canvas = document.querySelector('#pageHost canvas.base') ?? document.querySelector('#pageHost canvas');
  const ctx = canvas.getContext('2d');
  return pts.map(([fx, fy]) => {
    const x = Math.round(fx * canvas.width) - 2;
    const y = Math.round(fy * canvas.height) - 2;
    const { data } = ctx.getImageData(x, y, 5, 5);
    const sum = [0, 0, 0];
    for (let i = 0; i < data.length; i += 4) for (let c = 0; c < 3; c += 1) sum[c] += data[i + c];
    return sum.map((v) => v / 25);
  });
}, points);

/** The centre of a box given in PDF units from the bottom left, as fractions from the top left. */
const centreOf = ([x, y, w, h], dx = 0.5, dy = 0.5) => [(x + w * dx) / A4[0], 1 - (y + h * (1 - dy)) / A4[1]];
const luma = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;
/** How far `c` leans to channel `k` over the other two. */
const lean = (c, k) => c[k] - Math.max(...c.filter((_, i) => i !== k));

describe('pictures on night paper', () => {
  // The photo's quadrants: [red, green, blue] with the channel each leans to.
  const quadrants = [[0.25, 0.25, 0], [0.75, 0.25, 1], [0.25, 0.75, 2]];

  // Also where the canvas ignores filters (as WebKitGTK does; imitated here): night must not
  // rest on them.
  for (const canvasFilters of [true, false]) {
    test(`a photograph keeps its hues, dimmed; text, tints and an image mask are recoloured like ink (canvas filters: ${canvasFilters})`, async () => {
      const page = await session.newPage();
      await page.addInitScript(([key, filters]) => {
        localStorage.setItem(key, JSON.stringify({ progress: {}, recents: [], settings: { paper: 'night' }, migrated: true }));
        if (!filters) Object.defineProperty(CanvasRenderingContext2D.prototype, 'filter', { get: () => 'none', set: () => {} });
      }, [STORE_KEY, canvasFilters]);
      assert.equal(await openApp(page, session, `?file=${fixture('pictures.pdf')}`), 'done');
      await waitForSettledView(page, { indicator: '1 / 3' });

      // The scanned page: its paper and its stamp in their own colours, dimmed, not a negative.
      const [paper, stamp] = await patches(page, [[0.5, 0.9], [(SCAN.stampAt[0] + SCAN.stampAt[2]) / 2, (SCAN.stampAt[1] + SCAN.stampAt[3]) / 2]]);
      assert.ok(luma(paper) > 120 && luma(paper) < 0.85 * luma(SCAN.paper), `scan paper dimmed, not inverted: ${paper}`);
      assert.ok(paper[0] > paper[2], `scan paper stays warm: ${paper}`);
      assert.ok(lean(stamp, 0) > 60 && stamp[0] < SCAN.stamp[0], `red stamp stays red, dimmed: ${stamp}`);

      await page.keyboard.press('ArrowRight');
      await waitForSettledView(page, { indicator: '2 / 3' });
      const photo = PHOTO_PAGE.photo;
      const colours = await patches(page, quadrants.map(([dx, dy]) => centreOf(photo, dx, dy)));
      quadrants.forEach(([, , k], i) => {
        assert.ok(lean(colours[i], k) > 40, `quadrant ${i} keeps its hue: ${colours[i]} (day ${PHOTO_COLOURS[i]})`);
        assert.ok(colours[i][k] < PHOTO_COLOURS[i][k], `quadrant ${i} is dimmed: ${colours[i]}`);
      });
      const [stencil, tint, margin, overlap] = await patches(page, [
        centreOf(PHOTO_PAGE.stencil), centreOf(PHOTO_PAGE.tint), [0.05, 0.5], centreOf(PHOTO_PAGE.inset),
      ]);
      assert.ok(overlap.every((v, c) => Math.abs(v - colours[0][c]) < 8), `overlapping pictures are dimmed once: ${overlap} vs ${colours[0]}`);
      assert.ok(luma(margin) < 50, `the paper is dark: ${margin}`);
      assert.ok(luma(stencil) > 170, `the image mask's black ink is drawn light: ${stencil}`);
      assert.ok(luma(tint) < 70, `a pale tint is drawn dark, not glaring: ${tint}`);
      // The heading's text is light ink on the dark paper.
      const tones = await canvasTones(page);
      assert.ok(tones.light > 0.003, `light ink on the page: ${JSON.stringify(tones)}`);

      // A picture the engine paints on a transparency group's own canvas is found on the page.
      await page.keyboard.press('ArrowRight');
      await waitForSettledView(page, { indicator: '3 / 3' });
      const [grouped] = await patches(page, [centreOf(GROUPED.picture)]);
      assert.ok(lean(grouped, 0) > 40, `the grouped picture stays red: ${grouped}`);
      await page.keyboard.press('ArrowLeft');
      await waitForSettledView(page, { indicator: '2 / 3' });

      // The zone's band is a render of its own; the photo lies in the top band.
      await press(page, 'u');
      const red = await page.evaluate(() => {
        const canvas = document.querySelector('#pageHost canvas');
        const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        let n = 0;
        for (let i = 0; i < data.length; i += 4) if (data[i] > 110 && data[i] - Math.max(data[i + 1], data[i + 2]) > 60) n += 1;
        return n / (data.length / 4);
      });
      assert.ok(red > 0.02, `the zone keeps the photo's red (${red})`);
      assert.deepEqual(pageProblems(page), []);
    });
  }
});

describe('choosing the paper', () => {
  test('N switches to night and back, each choice stored; pages are redrawn, never reused across a switch', async () => {
    const page = await session.newPage();
    assert.equal(await openApp(page, session, `?file=${fixture('pages-6.pdf')}`), 'done');
    await waitForSettledView(page, { indicator: '1 / 6' });
    assert.equal(await rootPaper(page), 'day');
    assert.equal(await storedPaper(page), undefined);
    const day = await canvasTones(page);
    assert.ok(day.mean > 200, `day page is light (${day.mean})`);
    await page.evaluate(() => { window.__dayCanvas = document.querySelector('#pageHost canvas.base'); });

    await press(page, 'n');
    assert.equal(await rootPaper(page), 'night');
    await waitStored(page, 'night');
    const night = await canvasTones(page);
    // Dark paper with light ink: most of the page dark, some of it (the text) light.
    assert.ok(night.mean < 70 && night.dark > 0.8, `night page is dark (${JSON.stringify(night)})`);
    assert.ok(night.light > 0.001, `night ink is light (${JSON.stringify(night)})`);
    assert.equal(await page.evaluate(() => document.querySelector('#pageHost canvas.base') === window.__dayCanvas), false);

    // The neighbour rendered ahead in day paper must not come back after the switch.
    await press(page, 'ArrowRight');
    assert.ok((await canvasTones(page)).mean < 70, 'the next page is drawn in night too');
    // The zone's band is a render of its own.
    await press(page, 'u');
    assert.ok((await canvasTones(page)).mean < 70, 'the zone is drawn in night too');
    await press(page, 'u');

    await press(page, 'N');
    assert.equal(await rootPaper(page), 'day');
    await waitStored(page, 'day');
    assert.ok((await canvasTones(page)).mean > 200);
    assert.equal(await page.getAttribute('#btnPaper', 'aria-pressed'), 'false');
    assert.deepEqual(pageProblems(page), []);
  });

  test('the top-bar button switches like N; the stored choice wins over the system at the next start', async () => {
    const page = await session.newPage();
    await page.emulateMedia({ colorScheme: 'dark' });
    assert.equal(await openApp(page, session), 'done');
    assert.equal(await rootPaper(page), 'night');
    await page.click('#btnPaper', { force: true });
    await page.waitForFunction(() => document.documentElement.dataset.paper === 'day');
    await waitStored(page, 'day');
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.boot === 'done');
    assert.equal(await rootPaper(page), 'day');
  });

  test('a dark system preference starts in night, is followed live, and is never stored', async () => {
    const page = await session.newPage();
    await page.emulateMedia({ colorScheme: 'dark' });
    assert.equal(await openApp(page, session, `?file=${fixture('one-page.pdf')}`), 'done');
    await waitForSettledView(page);
    assert.equal(await rootPaper(page), 'night');
    assert.ok((await canvasTones(page)).mean < 70);
    await page.emulateMedia({ colorScheme: 'light' });
    await page.waitForFunction(() => document.documentElement.dataset.paper === 'day');
    await waitForSettledView(page);
    assert.ok((await canvasTones(page)).mean > 200, 'the open page follows the system back to day');
    await page.evaluate(async () => (await import('/reader/store/store.js')).store.flush?.());
    assert.equal(await storedPaper(page), undefined);
    assert.deepEqual(pageProblems(page), []);
  });
});

/**
 * Runs in the page: every visible element with text of its own, with its text colour and the
 * colour of the surface it sits on (the nearest backgrounds composited; the paper below all).
 * Disabled controls are left out: inactive controls carry no contrast requirement.
 */
function chromeTexts() {
  const parse = (c) => {
    const m = c.match(/rgba?\(([^)]+)\)/);
    if (!m) return null;
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return { r, g, b, a };
  };
  const over = (top, under) => ({
    r: top.r * top.a + under.r * (1 - top.a),
    g: top.g * top.a + under.g * (1 - top.a),
    b: top.b * top.a + under.b * (1 - top.a),
    a: 1,
  });
  const papers = ['--paper-bg', '--paper-bg-deep'].map((name) => {
    const probe = document.createElement('i');
    probe.style.color = `var(${name})`;
    document.body.append(probe);
    const c = parse(getComputedStyle(probe).color);
    probe.remove();
    return c;
  });
  const lum = ({ r, g, b }) => {
    const f = (v) => { const x = v / 255; return x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
  };
  const ratio = (a, b) => { const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x); return (hi + 0.05) / (lo + 0.05); };
  const found = [];
  for (const el of document.querySelectorAll('body *')) {
    const own = [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
    // The text layer's glyphs are transparent: what shows is the page drawn beneath them.
    if (!own || el.closest('[disabled], [hidden], script, style, option, canvas, .textLayer')) continue;
    const rect = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    if (!rect.width || !rect.height || style.visibility === 'hidden') continue;
    let hidden = false;
    for (let a = el; a; a = a.parentElement) {
      const s = getComputedStyle(a);
      if (s.display === 'none' || Number(s.opacity) === 0) hidden = true;
    }
    if (hidden) continue;
    const layers = [];
    for (let a = el; a; a = a.parentElement) {
      const bg = parse(getComputedStyle(a).backgroundColor);
      if (bg && bg.a > 0) {
        layers.push(bg);
        if (bg.a >= 1) break;
      }
    }
    const fg = parse(style.color);
    for (const paper of papers) {
      let surface = paper;
      for (const layer of layers.reverse()) surface = over(layer, surface);
      layers.reverse();
      const text = over(fg, surface);
      found.push({ id: el.id || el.className || el.tagName, text: el.textContent.trim().slice(0, 30), ratio: ratio(text, surface) });
    }
  }
  return found;
}

test('every chrome text meets 4.5:1 on its surface in night, in every open layer', async () => {
  const page = await session.newPage();
  await page.addInitScript((key) => {
    localStorage.setItem(key, JSON.stringify({ progress: {}, recents: [], settings: { paper: 'night' }, migrated: true }));
  }, STORE_KEY);
  assert.equal(await openApp(page, session), 'done');
  const failing = [];
  const check = async (scene) => {
    // Colours move to the night palette through the sheet's transitions; measure them at rest.
    await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
    for (const t of await page.evaluate(chromeTexts)) {
      if (t.ratio < 4.5) failing.push(`${scene}: ${t.id} "${t.text}" ${t.ratio.toFixed(2)}`);
    }
  };
  await check('start screen');
  await page.goto(session.url(`/index.html?file=${fixture('outline.pdf')}`));
  await page.waitForFunction(() => document.documentElement.dataset.boot === 'done');
  await waitForSettledView(page);
  // Every layer of the chrome at once: each text is measured against its own surfaces.
  await page.evaluate(() => {
    document.getElementById('topbar').classList.add('show');
    for (const id of ['shortcutHints', 'hintOverlay', 'bookmarkPanel', 'outlinePanel', 'jumpBox', 'findBox', 'langRequestBox', 'passwordBox']) {
      document.getElementById(id).classList.remove('closed');
    }
    document.getElementById('findCount').textContent = '3 / 17';
    document.getElementById('passwordTitle').textContent = 'Password for statement.pdf';
    document.getElementById('passwordMessage').textContent = 'Wrong password. Try again.';
    const toast = document.getElementById('toast');
    toast.textContent = 'Night paper';
    toast.classList.remove('fade-out');
  });
  await check('reading');
  assert.deepEqual(failing, []);
});

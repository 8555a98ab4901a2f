// Zone zoom, the reading area's clicks, rotation, zoom and the re-fits, in a plain browser on
// the 12-page fixture.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, pageProblems, waitForSettledView } from './harness.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

async function reading({ file = 'pages-12.pdf', settings, viewport } = {}) {
  const page = await session.newPage(viewport ? { viewport } : {});
  if (settings) {
    await page.addInitScript((s) => {
      localStorage.setItem('tovaro:store', JSON.stringify({ progress: {}, recents: [], settings: s, migrated: true }));
    }, settings);
  }
  assert.equal(await openApp(page, session, `?file=${fixture(file)}`), 'done');
  await page.evaluate(async () => {
    const [{ state }, { commands }, turn, layout] = await Promise.all([
      import('/reader/core/state.js'), import('/reader/input/input.js'), import('/reader/turn/turn.js'),
      import('/reader/refit.js'),
    ]);
    window.__r = { state, act: (name, ...args) => commands[name](...args), turnPage: turn.turnPage, queuedTurn: turn.queuedTurn, refitDue: layout.refitDue };
  });
  await atRest(page);
  return page;
}

/** The view has settled, and the host holds the whole page at rest, undressed. */
async function atRest(page) {
  await waitForSettledView(page);
  await page.waitForFunction(() => {
    const { state } = window.__r;
    const host = document.getElementById('pageHost');
    const layers = [...host.children].filter((n) => n.tagName === 'CANVAS');
    return !state.animating && window.__r.queuedTurn() === 0 && layers.length === 1
      && layers[0].className === 'page-layer base' && host.children.length === layers.length
      + host.querySelectorAll(':scope > .bookmark-ribbon, :scope > .page-text').length
      && !/part-/.test(host.className) && host.style.overflow === '';
  });
}

/** The zone shown: host class, wrapper, section; waits until it is mounted. */
async function zoneShown(page, zone) {
  await page.waitForFunction((z) => document.getElementById('pageHost').classList.contains(`part-${z}`)
    && document.querySelector('#pageHost > .part-zoom-wrap > canvas.page-layer.base'), zone);
  return page.evaluate(() => {
    const host = document.getElementById('pageHost');
    const wrap = host.querySelector('.part-zoom-wrap');
    const section = wrap.firstElementChild;
    const stage = document.getElementById('stage');
    return {
      host: { width: parseFloat(host.style.width), height: parseFloat(host.style.height), overflow: host.style.overflow },
      stage: { width: stage.clientWidth, height: stage.clientHeight },
      wrap: wrap.getBoundingClientRect().toJSON(),
      hostRect: host.getBoundingClientRect().toJSON(),
      section: { width: parseFloat(section.style.width), height: parseFloat(section.style.height) },
      children: host.children.length,
    };
  });
}

const toastIs = (page, text) => page.waitForFunction((t) => {
  const toast = document.getElementById('toast');
  return toast.textContent === t && !toast.classList.contains('fade-out');
}, text);
const toastText = (page) => page.textContent('#toast');
const state = (page, field) => page.evaluate((f) => window.__r.state[f], field);

/** Clicks the page shown at fraction fy of its height (and middle of its width). */
async function clickPageAt(page, fy) {
  const box = await page.evaluate(() => {
    const t = document.querySelector('#pageHost > .part-zoom-wrap') ?? document.querySelector('#pageHost > .page-layer.base');
    return t.getBoundingClientRect().toJSON();
  });
  await page.mouse.click(box.left + box.width / 2, box.top + fy * box.height);
}

/**
 * How far the shown section differs from the same band cut out of the whole page kept aside:
 * the mean difference of their colours, both shrunk to 40 × 20 (0 to 255).
 */
const bandMismatch = (page, from) => page.evaluate((start) => {
  const section = document.querySelector('#pageHost .part-zoom-wrap > canvas');
  const whole = window.__r.state.partZoomBaseCanvas;
  const shrink = (src, sy, sh) => {
    const c = document.createElement('canvas');
    c.width = 40;
    c.height = 20;
    const ctx = c.getContext('2d');
    ctx.drawImage(src, 0, sy, src.width, sh, 0, 0, 40, 20);
    return ctx.getImageData(0, 0, 40, 20).data;
  };
  const a = shrink(section, 0, section.height);
  const b = shrink(whole, start * whole.height, 0.35 * whole.height);
  let sum = 0;
  for (let i = 0; i < a.length; i += 4) sum += Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
  return sum / (a.length / 4) / 3;
}, from);

describe('zone zoom', () => {
  test('U, M, M: top band, straight to middle, then the very page shown before U', async () => {
    const page = await reading();
    await page.evaluate(() => { window.__before = document.querySelector('#pageHost > canvas'); });
    await page.keyboard.press('u');
    const top = await zoneShown(page, 'top');
    await toastIs(page, 'Zoom top zoom · tap same zone or U to restore');
    // The host takes the stage less the seams, the section its full width.
    assert.equal(top.host.width, top.stage.width - 6);
    assert.equal(top.host.height, top.stage.height - 6);
    assert.equal(top.host.overflow, 'hidden');
    assert.equal(top.section.width, top.stage.width - 6);
    assert.equal(top.children, 1);
    // The band shown is the top 35 % of the page, not some other part of it.
    assert.ok(await bandMismatch(page, 0) < 3, 'top band');
    assert.ok(await bandMismatch(page, 0.325) > 5 && await bandMismatch(page, 0.65) > 5, 'the other bands differ');
    const keys = await page.evaluate(() => [...window.__r.state.renderCache.keys()].filter((k) => String(k).startsWith('pz')));
    assert.equal(keys.length, 1);
    assert.match(keys[0], /^pz1-top-0\.35-\d+\.\d{5}-b1\.5$/);

    await page.keyboard.press('m');
    await zoneShown(page, 'middle');
    await toastIs(page, 'Zoom middle zoom · tap same zone or M to restore');
    assert.ok(await bandMismatch(page, 0.325) < 3, 'middle band');
    assert.ok(await page.evaluate(() => window.__r.state.partZoomBaseCanvas === window.__before));

    await page.keyboard.press('m');
    await atRest(page);
    await toastIs(page, 'Full page restored');
    assert.ok(await page.evaluate(() => document.querySelector('#pageHost > canvas') === window.__before));
    assert.equal(await state(page, 'partZoomBaseCanvas'), null);

    // The same zone again at the same scale comes from the cache.
    const seqBefore = await page.evaluate(() => window.__r.state.renderCache.size);
    await page.keyboard.press('u');
    await zoneShown(page, 'top');
    assert.equal(await page.evaluate(() => window.__r.state.renderCache.size), seqBefore);
    // Esc restores without a word, and the zone's "U to restore" does not stay over the whole page.
    await page.keyboard.press('Escape');
    await atRest(page);
    assert.equal(await toastText(page), 'Zoom top zoom · tap same zone or U to restore');
    assert.equal(await page.evaluate(() => document.getElementById('toast').classList.contains('fade-out')), true);
    assert.deepEqual(pageProblems(page), []);
  });

  test('clicks on the page pick the zone under them; another click restores', async () => {
    const page = await reading();
    for (const [fy, zone, from] of [[0.2, 'top', 0], [0.5, 'middle', 0.325], [0.9, 'bottom', 0.65]]) {
      await clickPageAt(page, fy);
      await zoneShown(page, zone);
      assert.ok(await bandMismatch(page, from) < 3, zone);
      // Anywhere on the magnified band restores, whichever zone the point would pick.
      await clickPageAt(page, 0.95);
      await atRest(page);
      await toastIs(page, 'Full page restored');
    }
    assert.deepEqual(pageProblems(page), []);
  });

  test('the side tenths turn pages even over the page; exactly 10 % does not', async () => {
    const page = await reading();
    await page.evaluate(() => window.__r.act('setZoom', 2.5));
    await atRest(page);
    const width = await page.evaluate(() => window.innerWidth);
    // The zoomed page lies under both side zones.
    const box = await page.evaluate(() => document.querySelector('#pageHost > canvas').getBoundingClientRect().toJSON());
    assert.ok(box.left <= width * 0.05 && box.right >= width * 0.95, JSON.stringify(box));
    await page.mouse.click(width * 0.95, 400);
    await atRest(page);
    assert.equal(await state(page, 'currentPage'), 2);
    await page.mouse.click(width * 0.05, 400);
    await atRest(page);
    assert.equal(await state(page, 'currentPage'), 1);
    await page.mouse.click(width * 0.1, 400);
    // Not a turn: the zone under the pointer (the top fifth of the tall zoomed page).
    await zoneShown(page, 'top');
    assert.equal(await state(page, 'currentPage'), 1);
    assert.deepEqual(pageProblems(page), []);
  });

  test('refusals: rotated first, then the spread view; nothing during a turn', async () => {
    const spread = await reading({ settings: { spread: true } });
    await spread.keyboard.press('u');
    await toastIs(spread, 'Partial zoom is not available in spread mode');
    await spread.keyboard.press('r');
    await toastIs(spread, 'Portrait · top toward right · stand laptop counter-clockwise · R to cycle');
    await spread.keyboard.press('u');
    await toastIs(spread, 'Partial zoom works in normal landscape mode only');
    // No refusal for clicks on the page while rotated or in pairs: they simply do nothing.
    await clickPageAt(spread, 0.5);
    assert.equal(await toastText(spread), 'Partial zoom works in normal landscape mode only');

    const turning = await reading();
    await turning.evaluate(() => {
      window.__r.turnPage(1);
      return window.__r.act('togglePartZoom', 'top');
    });
    await atRest(turning);
    assert.equal(await state(turning, 'partZoom'), null);
    assert.equal(await state(turning, 'currentPage'), 2);
    assert.deepEqual([...pageProblems(spread), ...pageProblems(turning)], []);
  });

  test('leaving a zone by a turn or a direct display takes the whole dressing off', async () => {
    const page = await reading();
    for (const key of ['ArrowRight', 'Home', 'End', 'ArrowLeft']) {
      await page.keyboard.press('l');
      await zoneShown(page, 'bottom');
      await page.keyboard.press(key);
      // atRest requires no zone class, no clipping, nothing but the page (and a ribbon).
      await atRest(page);
      assert.equal(await state(page, 'partZoom'), null, key);
      // Nor does the zone's "L to restore" stay over the whole page.
      assert.equal(await page.evaluate(() => {
        const toast = document.getElementById('toast');
        return toast.classList.contains('fade-out') || !toast.textContent.includes('to restore');
      }), true, key);
    }
    assert.equal(await state(page, 'currentPage'), 11);
    // With the curl as well.
    await page.evaluate(() => document.getElementById('btnTurnStyle').click());
    await toastIs(page, 'Switched to curl page turn');
    await page.keyboard.press('u');
    await zoneShown(page, 'top');
    await page.keyboard.press('ArrowRight');
    await atRest(page);
    assert.deepEqual(pageProblems(page), []);
  });

  test('on a very wide stage the band keeps its proportions and is centred', async () => {
    const page = await reading({ viewport: { width: 2400, height: 500 } });
    await page.keyboard.press('u');
    const z = await zoneShown(page, 'top');
    const a4Band = 595.28 / (0.35 * 841.89);
    assert.ok(z.wrap.width < z.host.width - 100, JSON.stringify(z));
    assert.ok(Math.abs(z.wrap.width / z.wrap.height - a4Band) < 0.02, JSON.stringify(z));
    assert.equal(z.section.height, z.stage.height - 6);
    const centre = (r) => r.left + r.width / 2;
    assert.ok(Math.abs(centre(z.wrap) - centre(z.hostRect)) < 1);
    assert.deepEqual(pageProblems(page), []);
  });
});

describe('rotation, zoom and re-fit', () => {
  test('R three times: turned right, turned left, upright, with labels, toasts and classes', async () => {
    const page = await reading();
    await page.keyboard.press('u');
    await zoneShown(page, 'top');
    const steps = [
      ['rot90', 'Portrait →', 'Portrait · top toward right · stand laptop counter-clockwise · R to cycle'],
      ['rot270', 'Portrait ←', 'Portrait · top toward left · stand laptop clockwise · R to cycle'],
      ['', 'Portrait', 'Back to normal orientation'],
    ];
    for (const [cls, label, toast] of steps) {
      await page.keyboard.press('r');
      await toastIs(page, toast);
      await atRest(page);
      assert.equal(await page.evaluate(() => document.body.className.trim()), cls);
      assert.equal(await page.textContent('#btnRotate'), label);
      // The stage is the turned container's: as wide as the window is high while turned.
      const dims = await page.evaluate(() => ({
        stage: document.getElementById('stage').clientWidth, w: innerWidth, h: innerHeight,
      }));
      assert.equal(dims.stage, cls ? dims.h : dims.w);
    }
    assert.equal(await page.getAttribute('#btnRotate', 'title'), 'Portrait mode (R)');
    assert.deepEqual(pageProblems(page), []);
  });

  test('at 90 a click near the top of the screen is near the logical left edge and turns back', async () => {
    const page = await reading();
    await page.keyboard.press('ArrowRight');
    await atRest(page);
    await page.keyboard.press('r');
    await toastIs(page, 'Portrait · top toward right · stand laptop counter-clockwise · R to cycle');
    await atRest(page);
    const w = await page.evaluate(() => innerWidth);
    await page.mouse.click(w / 2, 30);
    await atRest(page);
    assert.equal(await state(page, 'currentPage'), 1);
    await page.mouse.click(w / 2, 780);
    await atRest(page);
    assert.equal(await state(page, 'currentPage'), 2);
  });

  test('zoom: clamped to 0.5–4 with its label; the reset button; Ctrl+0 during a turn does nothing', async () => {
    const page = await reading();
    await page.evaluate(() => window.__r.act('setZoom', 5));
    await atRest(page);
    assert.equal(await state(page, 'userZoom'), 4);
    assert.equal(await page.textContent('#btnZoomReset'), 'Zoom 400%');
    await page.evaluate(() => window.__r.act('setZoom', 0.2));
    await atRest(page);
    assert.equal(await page.textContent('#btnZoomReset'), 'Zoom 50%');
    await page.evaluate(() => { document.getElementById('btnZoomReset').click(); });
    await page.waitForFunction(() => document.getElementById('btnZoomReset').textContent === 'Zoom 100%');
    await page.evaluate(() => window.__r.act('setZoom', 2));
    await atRest(page);
    await page.evaluate(() => {
      window.__r.turnPage(1);
      return window.__r.act('setZoom', 1);
    });
    await atRest(page);
    assert.equal(await state(page, 'userZoom'), 2);
    assert.equal(await page.textContent('#btnZoomReset'), 'Zoom 200%');
    assert.deepEqual(pageProblems(page), []);
  });

  test('a burst of resizes re-fits once, after the last, and shows the zone again at the new size', async () => {
    const page = await reading();
    await page.keyboard.press('m');
    await zoneShown(page, 'middle');
    await page.evaluate(() => {
      window.__resizeTimes = [];
      window.addEventListener('resize', () => window.__resizeTimes.push(performance.now()));
    });
    // A burst is resize events less than the 200 ms wait apart. On a loaded machine one resize
    // of the headless browser can take longer than that; such a round shows nothing and is
    // done again, up to three times.
    let z;
    for (let round = 1; ; round++) {
      const seq = await state(page, 'renderSeq');
      await page.evaluate(() => { window.__resizeTimes.length = 0; });
      for (let i = 0; i < 20; i++) await page.setViewportSize({ width: 1100 - i * 10, height: 800 - i * 5 });
      await page.waitForFunction(() => !window.__r.refitDue() && window.__r.state.renderSeq > 0
        && parseFloat(document.getElementById('pageHost').style.width) === document.getElementById('stage').clientWidth - 6);
      z = await zoneShown(page, 'middle');
      const widestGap = await page.evaluate(() => Math.max(...window.__resizeTimes.slice(1).map((t, i) => t - window.__resizeTimes[i])));
      if (widestGap >= 180 && round < 3) continue;
      assert.ok(widestGap < 180, `resize events ${Math.round(widestGap)} ms apart in every round: no burst to test`);
      assert.equal(await state(page, 'renderSeq'), seq + 1);
      break;
    }
    assert.equal(z.section.width, 1100 - 190 - 6);
    // And back to the whole page, the one the re-fit showed.
    await page.keyboard.press('m');
    await atRest(page);
    assert.equal(await page.evaluate(() => parseFloat(document.querySelector('#pageHost > canvas').style.height)), 800 - 95 - 6);
    assert.deepEqual(pageProblems(page), []);
  });

  test('a full-screen change re-fits after 80 ms and drops the zone', async () => {
    const page = await reading();
    await page.keyboard.press('u');
    await zoneShown(page, 'top');
    const seq = await state(page, 'renderSeq');
    await page.evaluate(() => document.dispatchEvent(new Event('fullscreenchange')));
    await atRest(page);
    assert.equal(await state(page, 'renderSeq'), seq + 1);
    assert.equal(await state(page, 'partZoom'), null);
  });
});

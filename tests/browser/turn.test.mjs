// Page turns in a plain browser: slide and curl through a real document, the ends of the
// document, the one-turn queue, the slide's timing from the style variable, and direct
// displays or invalidations that overtake a turn.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, pageProblems, waitForSettledView } from './harness.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

/**
 * A page reading the 12-page fixture, with the reader's own modules at hand as
 * window.__r (state, turnPage, showPage, invalidateRenders) for observing and driving.
 */
async function readingPage({ settings } = {}) {
  const page = await session.newPage();
  if (settings) {
    await page.addInitScript((s) => {
      localStorage.setItem('tovaro:store', JSON.stringify({ progress: {}, recents: [], settings: s, migrated: true }));
    }, settings);
  }
  assert.equal(await openApp(page, session, `?file=${fixture('pages-12.pdf')}`), 'done');
  await page.evaluate(async () => {
    const [{ state }, turn, render, cache] = await Promise.all([
      import('/reader/core/state.js'), import('/reader/turn/turn.js'), import('/reader/view/render.js'), import('/reader/view/render-cache.js'),
    ]);
    window.__r = { state, turnPage: turn.turnPage, queuedTurn: turn.queuedTurn, showPage: render.showPage, invalidateRenders: cache.invalidateRenders };
  });
  await settled(page);
  return page;
}

/** Waits until no turn runs or waits and the host holds the current view, one page at rest. */
const settled = (page) => waitForSettledView(page);

const currentPage = (page) => page.evaluate(() => window.__r.state.currentPage);
const indicator = (page) => page.textContent('#pageIndicator');

/** Records every text the page indicator shows from now on. */
const recordIndicator = (page) => page.evaluate(() => {
  window.__shown = [];
  new MutationObserver(() => window.__shown.push(document.getElementById('pageIndicator').textContent))
    .observe(document.getElementById('pageIndicator'), { childList: true, characterData: true, subtree: true });
});

/** Clicks a top-bar button, first bringing the bar down with the pointer as a reader would. */
async function clickBar(page, id) {
  await page.mouse.move(550, 10);
  await page.waitForSelector('#topbar.show');
  await page.click(`#${id}`);
}

/** Presses Home or End and waits until that direct display is on the stage. */
async function pressEdge(page, key, text) {
  await page.keyboard.press(key);
  await waitForSettledView(page, { indicator: text });
}

async function press(page, key, times = 1) {
  for (let i = 0; i < times; i++) {
    await page.keyboard.press(key);
    await settled(page);
  }
}

describe('turning pages', () => {
  test('slide forward and back through the document, leaving one page at rest', async () => {
    const page = await readingPage();
    assert.equal(await page.textContent('#btnTurnStyle'), 'Turn · Slide');
    await press(page, 'ArrowRight', 3);
    assert.equal(await currentPage(page), 4);
    assert.equal(await indicator(page), '4 / 12');
    await press(page, 'PageDown');
    await press(page, 'ArrowDown');
    assert.equal(await currentPage(page), 6);
    await press(page, 'ArrowLeft');
    await press(page, 'PageUp');
    await press(page, 'ArrowUp');
    assert.equal(await currentPage(page), 3);
    // The page turned to is the cached render of that page.
    assert.ok(await page.evaluate(() => document.querySelector('#pageHost > canvas') === window.__r.state.renderCache.get(3)?.canvas));
    // Each turn saved the position at once.
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('tovaro:store') ?? '{}')
      .progress?.[window.__r.state.docId]?.page === 3);
    assert.deepEqual(pageProblems(page), []);
  });

  test('a sliding page wears a picture of its shadow, drawn for the paper in force; at rest the box shadow', async () => {
    const page = await readingPage();
    // The shadow of each canvas the moment it starts moving, and at rest after the turn.
    await page.evaluate(() => {
      window.__moving = [];
      new MutationObserver((records) => {
        for (const r of records) {
          if (r.target.classList.contains('turn-active')) {
            const style = getComputedStyle(r.target);
            window.__moving.push({ box: style.boxShadow, picture: style.borderImageSource.startsWith('url("data:image/png') });
          }
        }
      }).observe(document.getElementById('pageHost'), { subtree: true, attributes: true, attributeFilter: ['class'] });
    });
    const atRest = () => page.evaluate(() => {
      const style = getComputedStyle(document.querySelector('#pageHost > canvas.base'));
      return { box: style.boxShadow !== 'none', image: style.borderImageSource };
    });
    const picture = () => page.evaluate(() => document.documentElement.style.getPropertyValue('--slide-shadow-image'));
    // The picture: a clear hole the page covers, shadow below it, nothing far off in the corner.
    const alphas = () => page.evaluate(async () => {
      const img = new Image();
      img.src = /url\("(.*)"\)/.exec(document.documentElement.style.getPropertyValue('--slide-shadow-image'))[1];
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const alpha = (fx, fy) => ctx.getImageData(Math.floor(c.width * fx), Math.floor(c.height * fy), 1, 1).data[3];
      return { hole: alpha(0.5, 0.5), below: alpha(0.5, 0.77) > 20, corner: alpha(0.01, 0.01) };
    });
    assert.deepEqual(await atRest(), { box: true, image: 'none' });
    const day = await picture();
    assert.deepEqual(await alphas(), { hole: 0, below: true, corner: 0 });
    await press(page, 'ArrowRight');
    const moving = await page.evaluate(() => window.__moving);
    assert.ok(moving.length >= 2, 'both pages moved');
    assert.deepEqual(moving.filter((m) => m.box !== 'none' || !m.picture), []);
    assert.deepEqual(await atRest(), { box: true, image: 'none' });

    await page.keyboard.press('n');
    await settled(page);
    await page.waitForFunction((old) => document.documentElement.style.getPropertyValue('--slide-shadow-image') !== old, day);
    assert.deepEqual(await alphas(), { hole: 0, below: true, corner: 0 });
    assert.deepEqual(pageProblems(page), []);
  });

  test('turning at reading pace draws each page once, and only the cache and the screen hold page pixels, none once home', async () => {
    const page = await readingPage();
    const held = await page.evaluate(async () => {
      const { state, turnPage, queuedTurn } = window.__r;
      const made = [];
      const make = Document.prototype.createElement;
      Document.prototype.createElement = function (name, ...rest) {
        const el = make.call(this, name, ...rest);
        if (String(name).toLowerCase() === 'canvas') made.push(el);
        return el;
      };
      // Each turn as soon as the last has ended and the next page is ready, while the rest of
      // the prerender may still be drawing: the pace that once drew the page after next twice.
      const until = async (ok) => { while (!ok()) await new Promise((r) => setTimeout(r, 5)); };
      for (let i = 0; i < 8; i++) {
        const from = state.currentPage;
        turnPage(1);
        await until(() => state.currentPage === from + 1 && !state.animating && queuedTurn() === 0
          && (state.currentPage === 12 || state.renderCache.has(state.currentPage + 1)));
      }
      await new Promise((r) => setTimeout(r, 500));
      const pages = made.filter((c) => c.classList.contains('page-layer'));
      const cached = new Set([...state.renderCache.values()].map((e) => e.canvas));
      const stray = pages.filter((c) => c.width * c.height > 0 && !c.isConnected && !cached.has(c)).length;
      await (await import('/reader/open/home.js')).goHome();
      return { drawn: pages.length, stray, afterHome: pages.filter((c) => c.width * c.height > 0).length };
    });
    // Pages 2 to 11 are drawn once each (page 10, 11 and 12 as neighbours), page 1 before the watch.
    assert.ok(held.drawn <= 11, `${held.drawn} page canvases drawn for 8 turns`);
    assert.deepEqual({ stray: held.stray, afterHome: held.afterHome }, { stray: 0, afterHome: 0 });
    assert.deepEqual(pageProblems(page), []);
  });

  test('curl forward and back: an overlay runs over a copy, then a copy of the new page rests', async () => {
    const page = await readingPage();
    await clickBar(page, 'btnTurnStyle');
    assert.equal(await page.textContent('#btnTurnStyle'), 'Turn · Curl');
    assert.equal(await page.textContent('#toast'), 'Switched to curl page turn');
    await page.evaluate(() => {
      window.__layers = [];
      window.__canvases = [];
      new MutationObserver((records) => {
        for (const r of records) {
          for (const n of r.addedNodes) {
            window.__layers.push(n.className);
            if (n.tagName === 'CANVAS') window.__canvases.push(n);
          }
        }
      }).observe(document.getElementById('pageHost'), { childList: true });
    });
    await press(page, 'ArrowRight', 2);
    assert.equal(await currentPage(page), 3);
    await press(page, 'ArrowLeft');
    assert.equal(await currentPage(page), 2);
    const layers = await page.evaluate(() => window.__layers.filter((c) => c !== 'bookmark-ribbon' && c !== 'page-text'));
    assert.deepEqual(layers, Array(3).fill(['page-layer base', 'curl-layer', 'page-layer base']).flat());
    // The resting page is a copy, not the cached canvas, and shows the page's pixels.
    const rest = await page.evaluate(() => {
      const shown = document.querySelector('#pageHost > canvas');
      const cached = window.__r.state.renderCache.get(2)?.canvas;
      const pixel = (c) => [...c.getContext('2d').getImageData(Math.floor(c.width / 2), Math.floor(c.height / 2), 1, 1).data];
      const same = cached && shown.width === cached.width && shown.height === cached.height;
      return { copy: shown !== cached, same, equalPixel: same && pixel(shown).join() === pixel(cached).join() };
    });
    assert.deepEqual(rest, { copy: true, same: true, equalPixel: true });
    // Every copy but the one at rest has given its bitmap back; the cached pages keep theirs.
    const bitmaps = await page.evaluate(() => {
      const shown = document.querySelector('#pageHost > canvas');
      return {
        copiesKept: window.__canvases.filter((c) => c !== shown && c.width * c.height > 0).length,
        copiesFreed: window.__canvases.filter((c) => c.width * c.height === 0).length,
        restEmpty: shown.width * shown.height === 0,
        cachedEmpty: [...window.__r.state.renderCache.values()].filter(({ canvas }) => canvas.width * canvas.height === 0).length,
      };
    });
    assert.deepEqual(bitmaps, { copiesKept: 0, copiesFreed: 8, restEmpty: false, cachedEmpty: 0 });
    // The choice is stored.
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('tovaro:store') ?? '{}').settings?.turnStyle === 'curl');
    assert.deepEqual(pageProblems(page), []);
  });

  test('a stored style other than curl turns by slide, and switching then stores curl', async () => {
    const page = await readingPage({ settings: { turnStyle: 'wobble' } });
    assert.equal(await page.textContent('#btnTurnStyle'), 'Turn · Slide');
    await page.evaluate(() => {
      window.__curl = false;
      new MutationObserver(() => { if (document.querySelector('.curl-layer')) window.__curl = true; })
        .observe(document.getElementById('pageHost'), { childList: true });
    });
    await press(page, 'ArrowRight');
    assert.equal(await page.evaluate(() => window.__curl), false);
    await clickBar(page, 'btnTurnStyle');
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('tovaro:store')).settings.turnStyle === 'curl');
  });

  test('beyond either end the indicator shows where the reader is and nothing else changes', async () => {
    const page = await readingPage();
    for (const [key, edgeKey, text] of [['ArrowRight', 'End', '12 / 12'], ['ArrowLeft', 'Home', '1 / 12']]) {
      await pressEdge(page, edgeKey, text);
      await page.evaluate(() => {
        document.getElementById('pageIndicator').classList.add('fade-out');
        window.__before = document.querySelector('#pageHost > canvas');
      });
      await page.keyboard.press(key);
      await page.waitForFunction(() => !document.getElementById('pageIndicator').classList.contains('fade-out'));
      assert.equal(await indicator(page), text);
      assert.ok(await page.evaluate(() => document.querySelector('#pageHost > canvas') === window.__before
        && !window.__r.state.animating && document.querySelectorAll('#pageHost > canvas').length === 1));
    }
  });

  test('forward, forward, back within one turn gives one turn back after it', async () => {
    const page = await readingPage();
    await page.evaluate(() => window.__r.showPage(5));
    await settled(page);
    await recordIndicator(page);
    await page.evaluate(() => {
      // All three requests fall inside the first turn.
      window.__r.turnPage(1);
      window.__r.turnPage(1);
      window.__r.turnPage(-1);
    });
    await page.waitForFunction(() => window.__shown.length >= 2);
    await settled(page);
    assert.deepEqual(await page.evaluate(() => window.__shown), ['6 / 12', '5 / 12']);
    assert.equal(await currentPage(page), 5);
  });

  test('a slide ends turn duration + 20 ms after it starts, the duration read from --turn-ms', async () => {
    const page = await readingPage();
    // The delays of the timers the page asks for: the slide's end is one of them. Its wall-clock
    // span can only be longer (never shorter), by however long a busy machine keeps the page.
    await page.evaluate(() => {
      const plain = window.setTimeout;
      window.__delays = [];
      window.setTimeout = function setTimeout(fn, ms, ...args) {
        window.__delays.push(Number(ms) || 0);
        window.__setAt[Number(ms) || 0] ??= performance.now();
        return plain.call(this, fn, ms, ...args);
      };
    });
    // The end's class change, stamped on the page's own clock, against the moment the slide set
    // its timer (after its start): other work queued in the page may stamp a start class late,
    // never the timer.
    const slide = async (key) => {
      await page.evaluate(() => {
        window.__stamps = {};
        window.__setAt = {};
        window.__delays.length = 0;
        new MutationObserver((records) => {
          for (const r of records) {
            const cls = r.target.classList;
            if (cls.contains('turn-to-center')) window.__stamps.start ??= performance.now();
            if (cls.contains('base') && window.__stamps.start != null) window.__stamps.end ??= performance.now();
          }
        }).observe(document.getElementById('pageHost'), { subtree: true, attributes: true, attributeFilter: ['class'] });
      });
      await page.keyboard.press(key);
      await settled(page);
      const { end } = await page.evaluate(() => window.__stamps);
      return { end, setAt: await page.evaluate(() => window.__setAt), delays: await page.evaluate(() => [...window.__delays]) };
    };
    const endsAt = (run, ms, what) => {
      assert.ok(run.delays.includes(ms), `${what}: the slide's end was not set ${ms} ms on (${run.delays})`);
      const span = run.end - run.setAt[ms];
      assert.ok(span >= ms - 1, `${what}: the slide lasted ${span} ms, less than ${ms}`);
    };
    endsAt(await slide('ArrowRight'), 320, 'default');
    await page.evaluate(() => document.documentElement.style.setProperty('--turn-ms', '700ms'));
    const slow = await slide('ArrowRight');
    endsAt(slow, 720, '700ms');
    assert.ok(!slow.delays.includes(320), `700ms: the default duration was used as well (${slow.delays})`);
    await page.evaluate(() => document.documentElement.style.setProperty('--turn-ms', 'soon'));
    const fallback = await slide('ArrowLeft');
    endsAt(fallback, 320, 'fallback');
    assert.ok(!fallback.delays.includes(720), `fallback: the previous duration was kept (${fallback.delays})`);
  });
});

describe('turning spreads', () => {
  test('forward from the cover by pairs to the last page alone, and back', async () => {
    const page = await readingPage({ settings: { spread: true } });
    await recordIndicator(page);
    await press(page, 'ArrowRight', 2);
    await pressEdge(page, 'End', '12 / 12');
    await press(page, 'ArrowRight');
    await press(page, 'ArrowLeft', 7);
    assert.deepEqual(await page.evaluate(() => window.__shown), [
      '2-3 / 12', '4-5 / 12', '12 / 12', '12 / 12', '10-11 / 12', '8-9 / 12', '6-7 / 12', '4-5 / 12', '2-3 / 12',
      '1 / 12', '1 / 12',
    ]);
  });
});

describe('turns overtaken by later requests', () => {
  test('a direct display during a curl is never covered by the curl\'s last frame', async () => {
    const page = await readingPage({ settings: { turnStyle: 'curl' } });
    await page.evaluate(() => document.documentElement.style.setProperty('--turn-ms', '1500ms'));
    await page.keyboard.press('ArrowRight');
    await page.waitForSelector('#pageHost .curl-layer');
    await page.keyboard.press('End');
    // Once the curl is over, page 12 as displayed stays on the stage.
    await page.waitForFunction(() => !window.__r.state.animating
      && document.querySelector('#pageHost > canvas') === window.__r.state.renderCache.get(12)?.canvas);
    await settled(page);
    assert.equal(await currentPage(page), 12);
    assert.equal(await indicator(page), '12 / 12');
    assert.deepEqual(pageProblems(page), []);
  });

  test('a direct display asked for while the turn renders wins, and the queued turn goes', async () => {
    const page = await readingPage();
    const result = await page.evaluate(async () => {
      const { state, turnPage, showPage } = window.__r;
      state.renderCache.clear();
      const turn = turnPage(1);
      turnPage(1); // queued behind the first
      const display = showPage(9);
      await Promise.all([turn, display]);
      return { page: state.currentPage, animating: state.animating, pending: window.__r.queuedTurn() };
    });
    assert.deepEqual(result, { page: 9, animating: false, pending: 0 });
    await settled(page);
    assert.equal(await indicator(page), '9 / 12');
  });

  // A re-fit only draws again whatever the reader is on; a turn under way is what the reader is
  // on. These once put page 1 back and dropped the turn and the one queued behind it.
  for (const [what, overtake] of [
    ['the full-screen change\'s re-fit', 'refit'],
    ['a switch to the spread view', 'toggleSpread'],
  ]) {
    test(`${what} while the turn renders: the turn and the one queued still land, in the new layout`, async () => {
      const page = await readingPage();
      await page.evaluate(async () => {
        const [refit, spread] = await Promise.all([import('/reader/refit.js'), import('/reader/spread/switch.js')]);
        Object.assign(window.__r, { refit: refit.refit, toggleSpread: spread.toggleSpread });
      });
      await recordIndicator(page);
      await page.evaluate((name) => {
        const { state, turnPage } = window.__r;
        state.renderCache.clear();
        turnPage(1);
        turnPage(1); // queued behind the first
        window.__r[name]();
      }, overtake);
      await settled(page);
      const shown = await page.evaluate(() => window.__shown);
      assert.ok(!shown.includes('1 / 12'), `page 1 came back: ${shown}`);
      assert.equal(await indicator(page), overtake === 'toggleSpread' ? '4-5 / 12' : '3 / 12');
      assert.deepEqual(pageProblems(page), []);
    });
  }

  test('a turn whose document is closed while it renders gives up, and so does the turn queued', async () => {
    const page = await readingPage();
    const result = await page.evaluate(async () => {
      const { state, turnPage } = window.__r;
      const { goHome } = await import('/reader/open/home.js');
      state.renderCache.clear();
      const turn = turnPage(1);
      turnPage(-1); // queued
      const home = goHome();
      await Promise.all([turn, home]);
      return {
        doc: state.pdfDoc, animating: state.animating, pending: window.__r.queuedTurn(),
        canvases: document.querySelectorAll('#pageHost canvas').length,
      };
    });
    assert.deepEqual(result, { doc: null, animating: false, pending: 0, canvases: 0 });
  });
});

#!/usr/bin/env node
// Page-turn latency in headless Chromium (plain-browser mode): the time from the key press
// to the first animation step, for a target the neighbour prerender has already drawn and
// for a cold one (cache emptied first), and the curl's drawing rate, on day and night paper.
//
//   node bench/turn-latency.mjs [runs] [papers] [fixture]
//   (default 15 runs per row; papers "day,night"; fixture pages-12.pdf, e.g. pictures.pdf for pages
//   with a scan and a photograph)
//
// "Animation start" is the moment the incoming canvas takes its slide classes, or the curl
// overlay enters the page host; the key press is the event's own time stamp.
import { fixture, launch, openApp } from '../tests/browser/harness.mjs';

const RUNS = Number(process.argv[2]) || 15;
const PAPERS = (process.argv[3] || 'day,night').split(',');
const FIXTURE = process.argv[4] || 'pages-12.pdf';

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

async function readingPage(session, turnStyle, paper) {
  const page = await session.newPage();
  await page.addInitScript(([style, paper]) => {
    localStorage.setItem('tovaro:store', JSON.stringify({ progress: {}, recents: [], settings: { turnStyle: style, paper }, migrated: true }));
    // Counts the curl's frames: each one starts by clearing the overlay.
    const clear = CanvasRenderingContext2D.prototype.clearRect;
    window.__curlFrames = 0;
    CanvasRenderingContext2D.prototype.clearRect = function countedClear(...args) {
      if (this.canvas.classList.contains('curl-layer')) window.__curlFrames += 1;
      return clear.apply(this, args);
    };
    // Registered before the reader's own listeners, whose work may already run between two
    // listeners of the same key press.
    window.__mark = {};
    window.addEventListener('keydown', (e) => { window.__mark = { pressed: e.timeStamp }; }, true);
  }, [turnStyle, paper]);
  await openApp(page, session, `?file=${fixture(FIXTURE)}`);
  await page.evaluate(async () => {
    window.__state = (await import('/reader/core/state.js')).state;
    window.__queuedTurn = (await import('/reader/turn/turn.js')).queuedTurn;
    const host = document.getElementById('pageHost');
    new MutationObserver((records) => {
      const now = performance.now();
      for (const r of records) {
        const started = (r.type === 'attributes' && r.target.classList.contains('turn-to-center'))
          || [...r.addedNodes].some((n) => n.classList?.contains('curl-layer'));
        if (started) window.__mark.started ??= now;
        if ([...r.removedNodes].some((n) => n.classList?.contains('curl-layer'))) window.__mark.curlEnded ??= now;
      }
    }).observe(host, { childList: true, subtree: true, attributes: true, attributeFilter: ['class'] });
  });
  await settle(page);
  return page;
}

function settle(page) {
  return page.waitForFunction(() => !window.__state.animating && window.__queuedTurn() === 0
    && document.querySelectorAll('#pageHost > canvas').length === 1);
}

/** One turn forward (or back from the last page); answers the page's marks. */
async function turnOnce(page, { cold }) {
  const { current, count } = await page.evaluate(() => ({ current: window.__state.currentPage, count: window.__state.pdfDoc.numPages }));
  const key = current < count ? 'ArrowRight' : 'Home';
  if (key === 'Home') {
    await page.keyboard.press('Home');
    await settle(page);
  }
  const target = key === 'Home' ? 2 : current + 1;
  if (cold) {
    await page.evaluate(() => window.__state.renderCache.clear());
  } else {
    await page.waitForFunction((p) => window.__state.renderCache.has(p), target);
  }
  await page.evaluate(() => { window.__curlFrames = 0; });
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => window.__mark.started != null);
  await settle(page);
  return page.evaluate(() => ({ ...window.__mark, frames: window.__curlFrames }));
}

const session = await launch();
try {
  const rows = [];
  for (const [style, paper] of ['slide', 'curl'].flatMap((st) => PAPERS.map((pa) => [st, pa]))) {
    const page = await readingPage(session, style, paper);
    for (const cold of [false, true]) {
      const latencies = [];
      const rates = [];
      for (let i = 0; i < RUNS; i++) {
        const mark = await turnOnce(page, { cold });
        latencies.push(mark.started - mark.pressed);
        if (style === 'curl' && mark.curlEnded) rates.push(mark.frames / ((mark.curlEnded - mark.started) / 1000));
      }
      rows.push({
        style,
        paper,
        target: cold ? 'cold' : 'prerendered',
        'press→start median ms': quantile(latencies, 0.5).toFixed(1),
        'p90 ms': quantile(latencies, 0.9).toFixed(1),
        'curl frames/s median': rates.length ? quantile(rates, 0.5).toFixed(1) : '',
      });
    }
    await page.close();
  }
  console.log(`page turns over ${RUNS} runs each (headless chromium, ${FIXTURE}, 1100x800)`);
  console.table(rows);
} finally {
  await session.close();
}

#!/usr/bin/env node
// The overview (T) in the reader's window (the real executable under Xvfb, 1920 × 1080 full
// screen), beside a page turn in the same run, on the 2,415-page manual of the memory soak
// (ensureLongManual: text in two fonts, a figure every third page, links on every page):
//   turn           a real key press (Right) to the frame that starts the turn and to the frame
//                  with the new page at rest (the turn's picture), for a target the neighbour
//                  prerender has drawn and for a cold one
//   overview       a real T to the frame in which every card on the first screen shows its page
//   Page Down      frames/s while Page Down is pressed 30 times, 40 ms apart (the thumbnails
//                  draw meanwhile), and the longest frame
//   wheel          the same for 30 notches of the wheel over the grid
//   memory         after paging through the whole grid to its end, waiting at each screen for
//                  its thumbnails: what the kept thumbnails hold, and the web process's resident
//                  memory before the overview and after
// The load average goes with the figures: the machine is shared. Nothing here fails on a figure.
//
//   node bench/overview.mjs [turns] [--bin path]   (default 10 turns of each kind; --bin runs
//                                                   another build's page driver)
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { startDesktop, runTool } from '../tests/app/harness.mjs';
import { webProcessOf } from '../tests/app/page-driver.mjs';
import { median } from './stats.mjs';
import { openLongManual, waitFor } from './long-manual-open.mjs';

const binAt = process.argv.indexOf('--bin');
const BIN = binAt > 0 ? process.argv[binAt + 1] : undefined;
// --no-end leaves out paging to the end (and the memory figures), for quick comparisons.
const TO_END = !process.argv.includes('--no-end');
const TURNS = Number(process.argv[2]) || 10;
// On a machine shared with other builds a turn can take seconds: the waits are long.
const PAGES = 2415;
const MiB = 1024 * 1024;

// Runs in the page once: marks of the last key press, the moments the page host shows a turn
// starting and its new page at rest, the moment every card of the overview's first screen holds
// its thumbnail, and a frame recorder. Marks are the moments the page's state shows it, not a
// frame: on this loaded machine WebKit's animation frames came as much as 0.4 s late. A key's
// time is taken as its listener runs (WebKitGTK's event time stamps do not keep to
// performance.now()'s clock), after the reader's own capture listener: the same for the turn
// and the overview.
const INSTALL = `
  if (window.__bench) return true;
  const { state } = await import('./reader/core/state.js');
  const thumbs = await import('./reader/overview/thumbs.js');
  const { queuedTurn } = await import('./reader/turn/turn.js');
  const b = window.__bench = { state, thumbs, queuedTurn, marks: {}, frames: null };
  window.addEventListener('keydown', (e) => {
    const now = performance.now();
    b.marks = { key: e.key, pressed: now };
    // A turn whose target was drawn starts inside the reader's own listener, before this one.
    if (e.key === 'ArrowRight' && document.querySelector('#pageHost .turn-to-center')) b.marks.turn = now;
    if (e.key === 't') setTimeout(function poll() {
      if (firstScreenDrawn()) b.marks.overview = performance.now();
      else setTimeout(poll, 2);
    }, 0);
  }, true);
  // What scrolls the grid: the document (upright, where the reader does so) or the grid's box.
  b.scroller = () => (document.documentElement.classList.contains('overview-scrolls-page')
    ? document.scrollingElement : document.getElementById('overviewGrid'));
  const firstScreenDrawn = () => {
    const grid = document.getElementById('overviewGrid');
    if (document.getElementById('overviewBox').classList.contains('closed')) return false;
    // In the grid's own axes, which a rotated interface turns on screen.
    const s = b.scroller();
    const shown = [...grid.querySelectorAll('.overview-card:not([hidden])')]
      .filter((c) => c.offsetTop + c.offsetHeight > s.scrollTop && c.offsetTop < s.scrollTop + s.clientHeight);
    b.shown = shown.length;
    return shown.length > 0 && shown.every((c) => c.classList.contains('drawn'));
  };
  b.firstScreenDrawn = firstScreenDrawn;
  new MutationObserver((records) => {
    for (const r of records) {
      const started = (r.type === 'attributes' && r.target.classList.contains('turn-to-center'))
        || [...r.addedNodes].some((n) => n.classList?.contains('curl-layer'));
      if (started) b.marks.turnStarted = true;
      // The new page at rest: the picture the reader reads.
      const rested = r.type === 'attributes' && r.target.className === 'page-layer base';
      if (rested && b.marks.turn != null) b.marks.rest ??= performance.now();
    }
    if (b.marks.turnStarted && b.marks.key === 'ArrowRight') b.marks.turn ??= performance.now();
  }).observe(document.getElementById('pageHost'), { childList: true, subtree: true, attributes: true, attributeFilter: ['class'] });
  b.record = () => {
    b.frames = [];
    const tick = (t) => { if (b.frames) { b.frames.push(t); requestAnimationFrame(tick); } };
    requestAnimationFrame(tick);
  };
  b.stop = () => { const f = b.frames; b.frames = null; return f; };
  return true;`;

function residentBytes(pid) {
  const text = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/^VmRSS:\s+(\d+) kB/m.exec(text)[1]) * 1024;
}

const load = () => loadavg().map((v) => v.toFixed(2)).join(' ');

const desk = await startDesktop();
try {
  const { app, win, evaluate } = await openLongManual(desk, PAGES, { bin: BIN });
  await evaluate(INSTALL);
  const loadBefore = load();
  const settle = () => waitFor(() => evaluate(`const s = window.__bench.state;
    return !s.animating && window.__bench.queuedTurn() === 0 && document.querySelectorAll('#pageHost > canvas').length === 1;`), { what: 'the turn over' });

  const turns = { prerendered: [], cold: [] };
  const rests = { prerendered: [], cold: [] };
  const turnFps = [];
  const rate = (frames) => {
    const gaps = frames.slice(1).map((t, i) => t - frames[i]);
    return { gaps, fps: (frames.length - 1) / ((frames.at(-1) - frames[0]) / 1000) };
  };
  for (const cold of [false, true]) {
    for (let i = 0; i < TURNS; i++) {
      await settle();
      const target = await evaluate('return window.__bench.state.currentPage + 1;');
      if (cold) await evaluate('window.__bench.state.renderCache.clear(); return true;');
      else await waitFor(() => evaluate(`return window.__bench.state.renderCache.has(${target});`), { what: 'the target prerendered' });
      if (!cold) await evaluate('window.__bench.record(); return true;');
      await desk.keyToWindow(win, 'Right');
      const marks = await waitFor(() => evaluate('const m = window.__bench.marks; return m.rest != null ? m : null;'), { what: 'the turn over' });
      turns[cold ? 'cold' : 'prerendered'].push(marks.turn - marks.pressed);
      rests[cold ? 'cold' : 'prerendered'].push(marks.rest - marks.pressed);
      if (!cold) {
        // The turn's own frames, from the press to the page at rest: what this machine gives now.
        const frames = (await evaluate('return window.__bench.stop();')).filter((t) => t >= marks.pressed && t <= marks.rest);
        if (frames.length > 1) turnFps.push(rate(frames).fps);
      }
    }
  }
  await settle();
  await new Promise((resolve) => setTimeout(resolve, 500));
  const web = webProcessOf(app.pid);
  const rssBefore = residentBytes(web);

  await desk.keyToWindow(win, 't');
  const opened = await waitFor(() => evaluate('const m = window.__bench.marks; return m.overview != null ? m : null;'), { what: 'the first screen drawn' });
  const openMs = opened.overview - opened.pressed;
  const layout = await evaluate(`const g = document.getElementById('overviewGrid');
    return { cards: document.querySelectorAll('.overview-card:not([hidden])').length, shown: window.__bench.shown, drawn: window.__bench.thumbs.thumbStats().count, width: g.clientWidth, height: window.__bench.scroller().clientHeight };`);

  // Page Down and Page Up in turn over the first two screens once both are drawn: scrolling
  // with nothing left to draw.
  await desk.activateWindow(win);
  await waitFor(() => evaluate(`return window.__bench.thumbs.thumbStats().count >= ${2 * layout.shown};`), { what: 'the screen ahead drawn' });
  await evaluate('window.__bench.record(); return true;');
  const back = await runTool('xdotool', ['key', '--delay', '40', ...Array(15).fill(['Next', 'Prior']).flat()], desk.env);
  if (back.code !== 0) throw new Error(back.stderr);
  const drawnScroll = rate(await evaluate('return window.__bench.stop();'));

  // Page Down, 30 presses 40 ms apart, frames recorded meanwhile.
  await evaluate('window.__bench.record(); return true;');
  const pressed = await runTool('xdotool', ['key', '--delay', '40', ...Array(30).fill('Next')], desk.env);
  if (pressed.code !== 0) throw new Error(pressed.stderr);
  const { gaps, fps } = rate(await evaluate('return window.__bench.stop();'));

  // The wheel, 30 notches down 40 ms apart, over the grid.
  await runTool('xdotool', ['mousemove', '960', '540'], desk.env);
  await evaluate('window.__bench.record(); return true;');
  const wheeled = await runTool('xdotool', ['click', '--repeat', '30', '--delay', '40', '5'], desk.env);
  if (wheeled.code !== 0) throw new Error(wheeled.stderr);
  const wheel = rate(await evaluate('return window.__bench.stop();'));

  // On to the end, a screen at a time, each drawn before the next.
  let screens = 0;
  while (TO_END) {
    await waitFor(() => evaluate('return window.__bench.firstScreenDrawn();'), { what: 'a screen drawn' });
    const atEnd = await evaluate('const s = window.__bench.scroller(); return s.scrollTop + s.clientHeight >= s.scrollHeight - 1;');
    if (atEnd) break;
    await desk.keyToWindow(win, 'Next');
    screens += 1;
  }
  const stats = await evaluate('return window.__bench.thumbs.thumbStats();');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const rssAfter = residentBytes(web);
  const loadAfter = load();

  const ms = (v) => `${v.toFixed(1)} ms`;
  const turnMedian = median(rests.prerendered);
  const coldMedian = median(rests.cold);
  console.log(`overview beside a turn, reader's window 1920 × 1080 (Xvfb), manual-${PAGES}.pdf, ${new Date().toISOString()}`);
  console.log(`load average before ${loadBefore}, after ${loadAfter}`);
  console.log('');
  console.log('| Measure | Figure |');
  console.log('|---|---|');
  console.log(`| turn, press → first moving frame / → new page at rest, prerendered target (median of ${TURNS}) | ${ms(median(turns.prerendered))} / ${ms(turnMedian)} |`);
  console.log(`| turn, press → first moving frame / → new page at rest, cold target (median of ${TURNS}) | ${ms(median(turns.cold))} / ${ms(coldMedian)} |`);
  console.log(`| overview, T → first screen of ${layout.shown} cards drawn | ${ms(openMs)} (${(openMs / turnMedian).toFixed(1)}× a prerendered turn to rest, ${(openMs / coldMedian).toFixed(1)}× a cold one) |`);
  console.log(`| turn animation, press → at rest: frames/s (median of ${turnFps.length}) | ${median(turnFps).toFixed(1)} |`);
  console.log(`| Page Down / Page Up ×30 over screens already drawn: frames/s | ${drawnScroll.fps.toFixed(1)} (longest frame ${ms(Math.max(...drawnScroll.gaps))}) |`);
  console.log(`| Page Down ×30, 40 ms apart: frames/s | ${fps.toFixed(1)} (longest frame ${ms(Math.max(...gaps))}, ${gaps.filter((g) => g > 1000 / 30).length} of ${gaps.length} frames over 33 ms) |`);
  console.log(`| wheel ×30 notches, 40 ms apart: frames/s | ${wheel.fps.toFixed(1)} (longest frame ${ms(Math.max(...wheel.gaps))}, ${wheel.gaps.filter((g) => g > 1000 / 30).length} of ${wheel.gaps.length} frames over 33 ms) |`);
  console.log(`| paged to the end (${screens} more screens): thumbnails kept | ${stats.count}, ${(stats.bytes / MiB).toFixed(1)} MiB (bound 64 MiB) |`);
  console.log(`| web process resident, before the overview → after the end | ${(rssBefore / MiB).toFixed(0)} → ${(rssAfter / MiB).toFixed(0)} MiB |`);
  await desk.closeWindow();
  await app.waitForExit({ timeout: 30000 });
} finally {
  await desk.stop();
}

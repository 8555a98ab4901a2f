#!/usr/bin/env node
// What a scrolled frame of the overview costs, part by part: the reader's window (the real
// executable under Xvfb, 1920 × 1080 full screen) on the 2,415-page manual, the overview open
// with its first screens drawn, then the grid scrolled by script a fixed step every animation
// frame (as the wheel's smooth scroll does) and by Page Down / Page Up presses, once in the
// overview as it is and once with each part taken away by a style sheet: the cards' cast
// shadows, their canvases, their numbers, the window's backdrop, the reading area beneath,
// everything in the cards; and the wheel left to the engine's own glide. Variants go round in turn, several rounds, so the load falls on all
// alike; the table gives each one's median.
//
//   node bench/overview-scroll-cost.mjs [rounds] [variant …]     (default 3 rounds, all variants)
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { startDesktop, runTool } from '../tests/app/harness.mjs';
import { webProcessOf } from '../tests/app/page-driver.mjs';
import { median } from './stats.mjs';
import { openLongManual, waitFor } from './long-manual-open.mjs';

const PAGES = 2415;
const args = process.argv.slice(2);
const ROUNDS = Number(args[0]) || 3;
const picked = args.slice(Number(args[0]) ? 1 : 0);

const VARIANTS = {
  'as it is': '',
  // The wheel left to the engine (its glide over several frames), as the grid had it before.
  "the engine's wheel glide": '',
  'no cast shadows': '.overview-sheet::before, .overview-sheet::after { display: none !important; }',
  'no canvases': '.overview-sheet canvas { visibility: hidden !important; }',
  'no numbers': '.overview-num { visibility: hidden !important; }',
  'no canvas outline': '.overview-sheet canvas { outline: none !important; }',
  'plain backdrop': '#overviewBox { background: var(--paper-bg) !important; }',
  'reading area hidden': '#viewport > :not(#overviewBox) { visibility: hidden !important; }',
  'one gradient (the root\'s), nothing beneath': `body, #overviewBox { background: none !important; }
    #viewport > :not(#overviewBox) { visibility: hidden !important; }`,
  'no gradients': 'html, body, #overviewBox { background: var(--paper-bg) !important; }',
  'no gradients, nothing beneath': `html, body, #overviewBox { background: var(--paper-bg) !important; }
    #viewport > :not(#overviewBox) { visibility: hidden !important; }`,
  'empty cards': '.overview-card { visibility: hidden !important; }',
  'empty cards, no gradients, nothing beneath': `.overview-card { visibility: hidden !important; }
    html, body, #overviewBox { background: var(--paper-bg) !important; }
    #viewport > :not(#overviewBox) { visibility: hidden !important; }`,
};
const names = picked.length ? picked : Object.keys(VARIANTS);
for (const n of names) if (!(n in VARIANTS)) throw new Error(`no variant "${n}": ${Object.keys(VARIANTS).join(', ')}`);

// Scrolls the grid `step` pixels every animation frame for `count` frames, down then back up,
// and answers the frames' rate and the longest frame.
const INSTALL = `
  if (window.__cost) return true;
  const thumbs = await import('./reader/overview/thumbs.js');
  const style = document.createElement('style');
  document.head.append(style);
  const grid = document.getElementById('overviewGrid');
  const c = window.__cost = { thumbs, style, grid, frames: null, engineWheel: false };
  window.addEventListener('wheel', (e) => { if (c.engineWheel && !e.ctrlKey) e.stopPropagation(); }, { capture: true });
  c.record = () => {
    c.frames = [];
    const tick = (t) => { if (c.frames) { c.frames.push(t); requestAnimationFrame(tick); } };
    requestAnimationFrame(tick);
  };
  c.stop = () => { const f = c.frames; c.frames = null; return f; };
  c.glide = (step, count) => new Promise((resolve) => {
    const start = grid.scrollTop;
    const frames = [];
    let n = 0;
    const tick = (t) => {
      frames.push(t);
      if (n === count) { grid.scrollTop = start; resolve(frames); return; }
      n += 1;
      grid.scrollTop = start + (n <= count / 2 ? n : count - n) * step;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  return true;`;

const rate = (frames) => {
  const gaps = frames.slice(1).map((t, i) => t - frames[i]);
  return { fps: (frames.length - 1) / ((frames.at(-1) - frames[0]) / 1000), longest: Math.max(...gaps) };
};
// Processor time (ms) a process has used, all its threads: on a shared machine the frames' rate
// follows the load, the processor time a frame takes much less so.
const TICK_MS = 10;
const cpuMs = (pid) => {
  const fields = /^\d+ \(.*\) (.*)$/s.exec(readFileSync(`/proc/${pid}/stat`, 'utf8'))[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) * TICK_MS;
};
const load = () => loadavg().map((v) => v.toFixed(2)).join(' ');

const desk = await startDesktop();
try {
  const { app, win, evaluate } = await openLongManual(desk, PAGES);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await desk.keyToWindow(win, 't');
  await waitFor(() => evaluate('return !document.getElementById(\'overviewBox\').classList.contains(\'closed\');'), { what: 'the overview open' });
  await evaluate(INSTALL);
  // The screen shown and the one below drawn: the step scrolls within them, nothing left to draw.
  const shown = await evaluate('return document.querySelectorAll(\'.overview-card:not([hidden])\').length;');
  await desk.keyToWindow(win, 'Next');
  await waitFor(() => evaluate(`return window.__cost.thumbs.thumbStats().count >= ${shown};`), { what: 'two screens drawn' });
  await desk.keyToWindow(win, 'Prior');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const idle = async () => {
    await evaluate('window.__cost.record(); return true;');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return evaluate('return window.__cost.stop();');
  };

  const pids = { web: webProcessOf(app.pid), host: app.pid, X: desk.children[0].pid };
  const sample = () => Object.fromEntries(Object.entries(pids).map(([k, pid]) => [k, cpuMs(pid)]));
  // Runs `fn` and answers its frames' rate with the processor time of each process per frame.
  const measured = async (fn) => {
    const before = sample();
    const frames = await fn();
    const after = sample();
    const r = rate(frames);
    const n = frames.length - 1;
    for (const k of Object.keys(pids)) r[k] = (after[k] - before[k]) / n;
    return r;
  };
  const results = Object.fromEntries(names.map((n) => [n, { glide: [], keys: [], wheel: [], idle: [] }]));
  await runTool('xdotool', ['mousemove', '960', '540'], desk.env);
  const loadBefore = load();
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const name of names) {
      await evaluate(`window.__cost.style.textContent = ${JSON.stringify(VARIANTS[name])};
        window.__cost.engineWheel = ${JSON.stringify(name === "the engine's wheel glide")}; return true;`);
      await new Promise((resolve) => setTimeout(resolve, 400));
      results[name].idle.push(await measured(idle));
      results[name].glide.push(await measured(() => evaluate('return window.__cost.glide(24, 60);')));
      results[name].keys.push(await measured(async () => {
        await evaluate('window.__cost.record(); return true;');
        const keys = await runTool('xdotool', ['key', '--delay', '40', ...Array(8).fill(['Next', 'Prior']).flat()], desk.env);
        if (keys.code !== 0) throw new Error(keys.stderr);
        return evaluate('return window.__cost.stop();');
      }));
      results[name].wheel.push(await measured(async () => {
        await evaluate('window.__cost.record(); return true;');
        for (const button of ['5', '4']) {
          const notches = await runTool('xdotool', ['click', '--repeat', '8', '--delay', '40', button], desk.env);
          if (notches.code !== 0) throw new Error(notches.stderr);
        }
        await new Promise((resolve) => setTimeout(resolve, 300));
        return evaluate('return window.__cost.stop();');
      }));
    }
  }
  const loadAfter = load();
  console.log(`overview scroll cost, reader's window 1920 × 1080 (Xvfb), manual-${PAGES}.pdf, ${ROUNDS} rounds, ${new Date().toISOString()}`);
  console.log(`load average before ${loadBefore}, after ${loadAfter}`);
  console.log('');
  console.log('Each cell: frames/s, then processor ms per frame of the web process + the reader\'s own process + the X server.');
  console.log('');
  console.log('| Variant | idle, nothing scrolled | scrolled 24 px a frame (60 frames) | Page Down/Up ×16, 40 ms apart | wheel 8 notches down, 8 up, 40 ms apart |');
  console.log('|---|---|---|---|---|');
  const cell = (xs) => {
    const m = (k) => median(xs.map((x) => x[k]));
    return `${m('fps').toFixed(1)}; ${m('web').toFixed(1)} + ${m('host').toFixed(1)} + ${m('X').toFixed(1)} ms`;
  };
  for (const name of names) {
    const r = results[name];
    console.log(`| ${name} | ${cell(r.idle)} | ${cell(r.glide)} | ${cell(r.keys)} | ${cell(r.wheel)} |`);
  }
  await desk.closeWindow();
  await app.waitForExit({ timeout: 30000 });
} finally {
  await desk.stop();
}

#!/usr/bin/env node
// Which threads of the reader's processes use the processor while the overview stands still,
// with and without an animation frame loop, and while it scrolls: per-thread processor time
// (/proc/PID/task) of the web process and the reader's own process over a few seconds.
//
//   node bench/overview-threads.mjs
import { readFileSync, readdirSync } from 'node:fs';
import { loadavg } from 'node:os';
import { startDesktop } from '../tests/app/harness.mjs';
import { webProcessOf } from '../tests/app/page-driver.mjs';
import { openLongManual, waitFor } from './long-manual-open.mjs';

const PAGES = 2415;
const load = () => loadavg().map((v) => v.toFixed(2)).join(' ');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function threads(pid) {
  const out = {};
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    try {
      const [, comm, rest] = /^\d+ \((.*)\) (.*)$/s.exec(readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8'));
      const f = rest.split(' ');
      out[`${comm}#${tid}`] = (Number(f[11]) + Number(f[12])) * 10;
    } catch { /* gone */ }
  }
  return out;
}
const diff = (a, b) => Object.entries(b).map(([k, v]) => [k, v - (a[k] ?? 0)]).filter(([, v]) => v > 0).sort((x, y) => y[1] - x[1]);

const desk = await startDesktop();
try {
  const { app, win, evaluate } = await openLongManual(desk, PAGES);
  await sleep(3000);
  const web = webProcessOf(app.pid);
  const phase = async (what, start, stop) => {
    const a = { ...threads(web), ...Object.fromEntries(Object.entries(threads(app.pid)).map(([k, v]) => [`host:${k}`, v])) };
    const frames = await start();
    await sleep(3000);
    const n = await stop(frames);
    const b = { ...threads(web), ...Object.fromEntries(Object.entries(threads(app.pid)).map(([k, v]) => [`host:${k}`, v])) };
    console.log(`${what} (3 s, ${n ?? '-'} frames, load ${load()}):`, diff(a, b).slice(0, 8).map(([k, v]) => `${k} ${v}`).join(', '));
  };
  const none = async () => null;
  await evaluate(`window.__f = { n: 0, on: false, loop() { const f = window.__f; if (!f.on) return; f.n += 1; if (f.step) { const g = document.documentElement.classList.contains('overview-scrolls-page') ? document.scrollingElement : document.getElementById('overviewGrid'); g.scrollTop = (f.n % 40) * f.step; } requestAnimationFrame(f.loop); } }; return true;`);
  const raf = (step = 0) => async () => evaluate(`window.__f.n = 0; window.__f.step = ${step}; window.__f.on = true; requestAnimationFrame(window.__f.loop); return true;`);
  const stopRaf = async () => evaluate('window.__f.on = false; return window.__f.n;');
  await phase('reading, frame loop', raf(), stopRaf);
  await desk.keyToWindow(win, 't');
  await sleep(6000);
  await phase('overview, frame loop', raf(), stopRaf);
  await phase('overview, scrolled 24 px a frame', raf(24), stopRaf);
  await desk.keyToWindow(win, 'Escape');
  await sleep(1500);
  // The same scroll of a plain box, three ways: an overflow box, the document itself, a
  // transform; everything else hidden.
  const MODES = {
    overflow: `box.style.cssText = 'position:fixed;inset:0;overflow-y:scroll;background:#eee;z-index:99';
      box.append(tall); return (y) => { box.scrollTop = y; };`,
    document: `box.style.cssText = 'position:absolute;left:0;top:0;width:100%;background:#eee;z-index:99';
      box.append(tall); document.getElementById('viewport').style.visibility = 'hidden';
      document.documentElement.style.overflow = 'auto'; document.body.style.overflow = 'auto';
      document.body.style.height = 'auto';
      return (y) => { document.scrollingElement.scrollTop = y; };`,
    'document, the top bar shown above': `box.style.cssText = 'position:absolute;left:0;top:0;width:100%;background:#eee;z-index:99';
      box.append(tall); document.getElementById('viewport').style.visibility = 'hidden';
      document.getElementById('topbar').style.visibility = 'visible';
      document.getElementById('topbar').style.zIndex = '100';
      document.documentElement.style.overflow = 'auto'; document.body.style.overflow = 'auto';
      document.body.style.height = 'auto';
      return (y) => { document.scrollingElement.scrollTop = y; };`,
    'overflow, half the window': `box.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:50%;overflow-y:scroll;background:#eee;z-index:99';
      box.append(tall); return (y) => { box.scrollTop = y; };`,
    'overflow, solid content': `box.style.cssText = 'position:fixed;inset:0;overflow-y:scroll;background:#eee;z-index:99';
      tall.style.background = '#fff'; box.append(tall); return (y) => { box.scrollTop = y; };`,
    'document, reader beneath': `box.style.cssText = 'position:absolute;left:0;top:0;width:100%;background:#eee;z-index:99';
      box.append(tall);
      document.documentElement.style.overflow = 'auto'; document.body.style.overflow = 'auto';
      document.body.style.height = 'auto';
      return (y) => { document.scrollingElement.scrollTop = y; };`,
    transform: `box.style.cssText = 'position:fixed;inset:0;overflow:hidden;background:#eee;z-index:99';
      box.append(tall); return (y) => { tall.style.transform = 'translateY(' + (-y) + 'px)'; };`,
  };
  for (const [mode, setup] of Object.entries(MODES)) {
    await evaluate(`document.getElementById('__probe')?.remove();
      document.getElementById('viewport').style.visibility = '';
      document.getElementById('topbar').style.visibility = '';
      document.documentElement.style.overflow = ''; document.body.style.overflow = ''; document.body.style.height = '';
      const box = document.createElement('div'); box.id = '__probe';
      const tall = document.createElement('div');
      tall.style.cssText = 'height:40000px;background:repeating-linear-gradient(#fff 0 200px,#ccc 200px 220px)';
      document.body.append(box);
      const set = (() => { ${setup} })();
      window.__f.loop = () => { const f = window.__f; if (!f.on) return; f.n += 1; set((f.n % 40) * f.step); requestAnimationFrame(f.loop); };
      return true;`);
    await sleep(500);
    await phase(`plain box, ${mode}, 24 px a frame`, raf(24), stopRaf);
  }
  await desk.closeWindow();
  await app.waitForExit({ timeout: 30000 });
} finally {
  await desk.stop();
}

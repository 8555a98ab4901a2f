#!/usr/bin/env node
// Where the web process's memory goes over a long read: the soak's reader and document
// (bench/soak.mjs), turned from inside the page (the reader's own turnPage, each turn once the
// last has ended and the next page is prerendered, so it runs faster than key presses), and every
// `every` turns one line of JSON: the web process's PSS by kind of mapping (/proc/PID/smaps) and
// what the page holds (canvases, DOM nodes, fonts, the reader's state caches, PDF.js's page
// objects, their drawing operations and pictures, the document's shared objects).
//
//   node bench/soak-breakdown.mjs [turns] [every] [--bin path] [--watch] [--home] [--cleanup]
//
// Nothing here is a test: nothing fails on a figure.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { startDesktop, waitFor } from '../tests/app/harness.mjs';
import { launchDriven, webProcessOf, PAGE_DRIVER_BIN } from '../tests/app/page-driver.mjs';
import { ensureLongManual } from './fixtures.mjs';

const args = process.argv.slice(2);
const binAt = args.indexOf('--bin');
const BIN = binAt >= 0 ? resolve(args.splice(binAt, 2)[1]) : PAGE_DRIVER_BIN;
const WATCHING = args.includes('--watch') && args.splice(args.indexOf('--watch'), 1);
const HOME = args.includes('--home') && args.splice(args.indexOf('--home'), 1);
// After each sample: the document's own cleanup (PDF.js's caches in the worker and the page,
// its page objects and shared objects; loaded fonts kept) and a release, then a second sample.
const CLEANUP = args.includes('--cleanup') && args.splice(args.indexOf('--cleanup'), 1);
const TURNS = Number(args[0]) || 300;
const EVERY = Number(args[1]) || 50;
const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** PSS in MiB by kind of mapping: the main heap, anonymous memory, shared memory, GPU, files. */
function pssByKind(pid) {
  const kinds = {};
  let kind = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) {
      const name = head[1].trim();
      if (name === '') kind = 'anon';
      else if (name === '[heap]') kind = 'heap';
      else if (/^\[stack/.test(name)) kind = 'stack';
      else if (/memfd:|\/dev\/shm|SYSV/.test(name)) kind = 'shm';
      else if (/\/dev\/dri|drm/.test(name)) kind = 'gpu';
      else if (name.startsWith('[')) kind = 'other';
      else kind = 'file';
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss && kind) kinds[kind] = (kinds[kind] ?? 0) + Number(pss[1]) / 1024;
  }
  for (const k of Object.keys(kinds)) kinds[k] = Math.round(kinds[k]);
  return kinds;
}

const PROBE = `
  const { state } = await import('./reader/core/state.js');
  const doc = state.pdfDoc;
  const sizes = {};
  for (const [k, v] of Object.entries(state)) {
    if (v instanceof Map || v instanceof Set) sizes[k] = v.size;
    else if (Array.isArray(v)) sizes[k] = v.length;
  }
  let pages = 0, intents = 0, ops = 0, objs = 0, bitmaps = 0;
  if (doc) {
    for (let p = 1; p <= Math.min(doc.numPages, state.currentPage + 3); p++) {
      const page = await doc.getPage(p);
      pages += 1;
      intents += page._intentStates.size;
      for (const s of page._intentStates.values()) ops += s.operatorList?.fnArray.length ?? 0;
      for (const [, d] of page.objs) { objs += 1; if (d?.bitmap) bitmaps += 1; }
    }
  }
  const t = doc?._transport;
  let common = 0, commonBitmaps = 0;
  if (t) for (const [, d] of t.commonObjs) { common += 1; if (d?.bitmap) commonBitmaps += 1; }
  return {
    page: state.currentPage, nodes: document.getElementsByTagName('*').length,
    canvases: document.querySelectorAll('canvas').length, fonts: document.fonts.size,
    nativeFonts: t?.fontLoader?.nativeFontFaces?.size ?? null, sheets: document.styleSheets.length,
    pages, intents, ops, objs, bitmaps, common, commonBitmaps, state: sizes,
  };`;

// Watches, from now on, every canvas the page makes (DOM and offscreen) and every picture bitmap
// PDF.js receives, each through a weak reference: what is still alive and still holds pixels
// while nothing shows it is memory the page keeps until the engine's collector runs.
const WATCH = `
  const { state } = await import('./reader/core/state.js');
  const w = globalThis.__watch = { canvases: [], bitmaps: [] };
  const make = Document.prototype.createElement;
  Document.prototype.createElement = function (name, ...rest) {
    const el = make.call(this, name, ...rest);
    if (String(name).toLowerCase() === 'canvas') w.canvases.push({ ref: new WeakRef(el), at: (new Error().stack || '').split('\\n').slice(1, 4).join(' < ') });
    return el;
  };
  const Off = globalThis.OffscreenCanvas;
  if (Off) globalThis.OffscreenCanvas = class extends Off {
    constructor(...a) { super(...a); w.canvases.push({ ref: new WeakRef(this), at: 'offscreen ' + (new Error().stack || '').split('\\n').slice(1, 3).join(' < ') }); }
  };
  // What the render cache does with its canvases: a key stored again over another canvas, and
  // clears (a re-fit or a new generation of renders).
  const cache = state.renderCache;
  w.replaced = 0; w.clears = 0;
  const set = cache.set.bind(cache), clear = cache.clear.bind(cache);
  cache.set = (k, v) => { const old = cache.get(k); if (old && old.canvas !== v.canvas) w.replaced += 1; return set(k, v); };
  cache.clear = () => { w.clears += 1; return clear(); };
  const objs = state.pdfDoc._transport.commonObjs.constructor.prototype;
  const resolve = objs.resolve;
  objs.resolve = function (id, data) {
    if (data?.bitmap) w.bitmaps.push(new WeakRef(data.bitmap));
    return resolve.call(this, id, data);
  };
  return true;`;

const WATCHED = `
  const w = globalThis.__watch;
  const held = {};
  let canvasPixels = 0, alive = 0;
  const { state } = await import('./reader/core/state.js');
  const cached = new Set([...state.renderCache.values()].map((e) => e.canvas));
  for (const { ref, at } of w.canvases) {
    const c = ref.deref();
    if (!c) continue;
    alive += 1;
    if (c.isConnected || c.width * c.height === 0 || cached.has(c)) continue;
    canvasPixels += c.width * c.height;
    const key = at.replace(/https?:[^ ]*\\/|app:[^ ]*\\//g, '').slice(0, 160);
    held[key] = (held[key] ?? 0) + 1;
  }
  let bitmaps = 0, bitmapPixels = 0;
  for (const ref of w.bitmaps) { const b = ref.deref(); if (b && b.width) { bitmaps += 1; bitmapPixels += b.width * b.height; } }
  return { watchedCanvases: w.canvases.length, aliveCanvases: alive, heldCanvasMiB: Math.round(canvasPixels * 4 / 1048576), held,
    replaced: w.replaced, clears: w.clears, watchedBitmaps: w.bitmaps.length, openBitmaps: bitmaps, openBitmapMiB: Math.round(bitmapPixels * 4 / 1048576) };`;

const TURN_BATCH = (n) => `
  const { state } = await import('./reader/core/state.js');
  const { turnPage, queuedTurn } = await import('./reader/turn/turn.js');
  const settled = () => !state.animating && queuedTurn() === 0
    && (state.currentPage >= state.pdfDoc.numPages || state.renderCache.has(state.currentPage + 1));
  const wait = async (ok) => { while (!ok()) await new Promise((r) => setTimeout(r, 10)); };
  for (let i = 0; i < ${n}; i++) {
    const from = state.currentPage;
    turnPage(1);
    await wait(() => state.currentPage === from + 1 && settled());
  }
  return state.currentPage;`;

const manual = await ensureLongManual({ log: console.error });
const desk = await startDesktop();
try {
  const app = launchDriven(desk, [manual], { bin: BIN, env: { LANG: 'en_US.UTF-8', LANGUAGE: 'en', ...JSON.parse(process.env.SOAK_ENV || '{}') } });
  const win = await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE, { timeout: 120000 });
  await desk.activateWindow(win);
  await waitFor(() => app.evaluate(`const { state } = await import('./reader/core/state.js');
    return state.currentPage === 1 && state.renderCache.has(2);`), { timeout: 60000, what: 'page 2 prerendered' });
  const sample = async (turns) => {
    await sleep(3000);
    if (!(await app.evaluate(`const { state } = await import('./reader/core/state.js'); return Boolean(state.pdfDoc);`))) {
      const row = { turns, kinds: pssByKind(webProcessOf(app.pid)), ...(WATCHING ? await app.evaluate(WATCHED) : {}) };
      console.log(JSON.stringify(row));
      return;
    }
    const web = webProcessOf(app.pid);
    const row = { turns, kinds: pssByKind(web), ...(await app.evaluate(PROBE, { timeout: 120000 })),
      ...(WATCHING ? await app.evaluate(WATCHED) : {}) };
    console.log(JSON.stringify(row));
  };
  if (WATCHING) await app.evaluate(WATCH);
  await sample(0);
  for (let done = 0; done < TURNS; done += EVERY) {
    await app.evaluate(TURN_BATCH(EVERY), { timeout: 600000 });
    await sample(done + EVERY);
    if (CLEANUP) {
      await app.evaluate(`const { state } = await import('./reader/core/state.js');
        await state.pdfDoc.cleanup(true); await new Promise((r) => setTimeout(r, 500));
        window.__LEAFMERE__.memory.release(); return true;`, { timeout: 120000 });
      await sample(`${done + EVERY} cleaned`);
    }
  }
  if (HOME) {
    // Home as Escape takes it, then time for the worker's renewal (2 s without a document).
    await app.evaluate(`const { goHome } = await import('./reader/open/home.js'); await goHome(); return true;`);
    await sleep(9000);
    await sample('home');
  }
  await desk.closeWindow();
  await app.waitForExit({ timeout: 30000 });
} finally {
  await desk.stop();
}

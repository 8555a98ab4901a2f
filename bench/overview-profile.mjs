#!/usr/bin/env node
// Where the overview's thumbnail time goes, in the reader's window on the 2,415-page manual:
// for a screen of pages drawn one at a time at the grid's thumbnail size, the engine's page
// (getPage), its operator list from the worker, the drawing on this thread, and the copy to a
// bitmap; then the same screen drawn three at a time as the overview does. Nothing fails on a
// figure; the load average goes with them.
//
//   node bench/overview-profile.mjs
import { loadavg } from 'node:os';
import { startDesktop, waitFor } from '../tests/app/harness.mjs';
import { launchDriven } from '../tests/app/page-driver.mjs';
import { ensureLongManual } from './fixtures.mjs';

const PAGES = 2415;
const load = () => loadavg().map((v) => v.toFixed(2)).join(' ');

const PROFILE = `
  const { state } = await import('./reader/core/state.js');
  const pdfjs = await import('./vendor/pdfjs/pdf.min.mjs');
  const doc = state.pdfDoc;
  const WIDTH = 137;
  let frames = 0;
  let counting = true;
  const tick = () => { frames += 1; if (counting) requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  const sum = (xs) => xs.reduce((a, b) => a + b, 0);
  async function one(n, mode, canvas) {
    const t0 = performance.now();
    const page = await doc.getPage(n);
    const t1 = performance.now();
    await page.getOperatorList({ annotationMode: mode });
    const t2 = performance.now();
    const natural = page.getViewport({ scale: 1 });
    const viewport = page.getViewport({ scale: WIDTH / natural.width });
    canvas.width = Math.round(viewport.width);
    canvas.height = Math.round(viewport.height);
    await page.render({ canvasContext: canvas.getContext('2d'), viewport, annotationMode: mode }).promise;
    const t3 = performance.now();
    const bitmap = await createImageBitmap(canvas);
    const t4 = performance.now();
    bitmap.close();
    page.cleanup();
    return { getPage: t1 - t0, opList: t2 - t1, draw: t3 - t2, bitmap: t4 - t3 };
  }
  async function serial(from, count, mode) {
    const canvas = document.createElement('canvas');
    const rows = [];
    for (let n = from; n < from + count; n++) rows.push(await one(n, mode, canvas));
    const total = (k) => sum(rows.map((r) => r[k]));
    return { getPage: total('getPage'), opList: total('opList'), draw: total('draw'), bitmap: total('bitmap') };
  }
  async function parallel(from, count, mode, atOnce) {
    const t0 = performance.now();
    const f0 = frames;
    let next = from;
    const worker = async () => {
      const canvas = document.createElement('canvas');
      while (next < from + count) {
        const n = next++;
        const page = await doc.getPage(n);
        const natural = page.getViewport({ scale: 1 });
        const viewport = page.getViewport({ scale: WIDTH / natural.width });
        canvas.width = Math.round(viewport.width);
        canvas.height = Math.round(viewport.height);
        await page.render({ canvasContext: canvas.getContext('2d'), viewport, annotationMode: mode }).promise;
        (await createImageBitmap(canvas)).close();
        page.cleanup();
      }
    };
    await Promise.all(Array.from({ length: atOnce }, worker));
    const ms = performance.now() - t0;
    return { ms, frames: frames - f0, fps: (frames - f0) / (ms / 1000) };
  }
  const out = {};
  out.serialEnable = await serial(1000, 36, pdfjs.AnnotationMode.ENABLE);
  out.serialDisable = await serial(1100, 36, pdfjs.AnnotationMode.DISABLE);
  out.parallel3Enable = await parallel(1200, 36, pdfjs.AnnotationMode.ENABLE, 3);
  out.parallel3Disable = await parallel(1300, 36, pdfjs.AnnotationMode.DISABLE, 3);
  out.parallel1Disable = await parallel(1400, 36, pdfjs.AnnotationMode.DISABLE, 1);
  counting = false;
  return out;`;

const desk = await startDesktop();
try {
  const file = await ensureLongManual({ pages: PAGES });
  const app = launchDriven(desk, [file]);
  await desk.waitForWindow();
  await app.waitForConsole(/CONSOLE \w+ leafmere: boot done/);
  await waitFor(() => app.evaluate(`return document.getElementById('pageIndicator').textContent.includes('/ ${PAGES}');`), { timeout: 120000, what: 'the manual open' });
  await new Promise((resolve) => setTimeout(resolve, 1500));
  console.log(`load average before ${load()}`);
  const out = await app.evaluate(PROFILE, { timeout: 600000 });
  console.log(JSON.stringify(out, (k, v) => (typeof v === 'number' ? Math.round(v * 10) / 10 : v), 2));
  console.log(`load average after ${load()}`);
  await desk.closeWindow();
  await app.waitForExit({ timeout: 30000 });
} finally {
  await desk.stop();
}

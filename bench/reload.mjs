#!/usr/bin/env node
// Reloading a document whose file changed, in the real application on a throw-away desktop
// (the app tests' harness, with the page driver to ask the page for times):
//   1. the sequence in the real window: open at page 2, rewrite the file in place in two steps,
//      still at page 2 with the new pages reachable, one entry in the data file (screenshots in
//      bench/out/reload-*.png);
//   2. a frame capture of that reload with the pixel watcher (bench/out/xwatch band): every
//      picture the middle of the window showed, from before the write until after the reload;
//   3. reload time of a 100-page and a 1,000-page document beside a fresh opening of the same
//      file, both timed inside the page from the call to the first view of the new document
//      (the host's 300 ms of stillness come before a reload and are not in the figure).
// Prints a Markdown report. Nothing here is a test.
//
//   node bench/reload.mjs [runs]     runs per figure, default 5
import { spawn } from 'node:child_process';
import { closeSync, existsSync, mkdirSync, openSync, writeFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';
import { startDesktop, waitFor } from '../tests/app/harness.mjs';
import { launchDriven } from '../tests/app/page-driver.mjs';
import { textDocument } from '../tests/fixtures/pdf-builders.mjs';
import { OUT } from './fixtures.mjs';
import { median } from './stats.mjs';

const RUNS = Number(process.argv[2]) || 5;
const XWATCH = join(OUT, 'xwatch');
const APP_ENV = { LANG: 'en_US.UTF-8', LANGUAGE: 'en' };
const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

/** A build of the document: `pages` pages, each with a large block of `colour` in its middle. */
async function build(pages, colour, label) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.HelveticaBold);
  for (let n = 1; n <= pages; n++) {
    const page = doc.addPage([595.28, 841.89]);
    page.drawRectangle({ x: 100, y: 300, width: 395, height: 240, color: colour });
    page.drawText(`${label} · page ${n} of ${pages}`, { x: 60, y: 780, size: 22, font });
  }
  return Buffer.from(await doc.save());
}

/** Writes `bytes` over `file` in place, in two steps with a pause between them. */
async function rewriteInTwoSteps(file, bytes, pauseMs = 120) {
  const out = openSync(file, 'w');
  writeSync(out, bytes.subarray(0, bytes.length >> 1));
  await sleep(pauseMs);
  writeSync(out, bytes.subarray(bytes.length >> 1));
  closeSync(out);
}

async function reader(app) {
  return app.evaluate(`const { state } = await import('./reader/core/state.js');
    return { page: state.currentPage, pages: state.pdfDoc?.numPages ?? null,
      home: !document.getElementById('startScreen').classList.contains('closed') };`);
}

async function sequenceAndFrames(desk, folder) {
  const file = join(folder, 'manual.pdf');
  const first = await build(4, rgb(0.15, 0.3, 0.75), 'First build');
  const second = await build(9, rgb(0.8, 0.25, 0.15), 'Second build');
  writeFileSync(file, first);
  const app = launchDriven(desk, [file], { env: APP_ENV });
  const win = await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE);
  const progress = () => desk.readDataJson()?.progress ?? {};
  const key = (bytes) => `manual.pdf|${bytes.length}`;
  await waitFor(() => progress()[key(first)]?.page === 1, { timeout: 30000, what: 'open' });
  await desk.keyToWindow(win, 'Right');
  await waitFor(() => progress()[key(first)]?.page === 2, { what: 'page 2' });
  await desk.waitForStillWindow(win);
  const lines = [];
  lines.push('## The sequence in the real window', '');
  lines.push(`1. Opened manual.pdf (4 pages), went to page 2: ${JSON.stringify(await reader(app))}; data file keys ${JSON.stringify(Object.keys(progress()))}`);
  await desk.screenshot(join(OUT, 'reload-1-before.png'), win);

  const watcher = spawn(XWATCH, ['band', 'Leafmere', '6000'], { env: desk.env });
  let band = '';
  watcher.stdout.on('data', (chunk) => { band += chunk; });
  const watched = new Promise((resolve) => watcher.on('exit', resolve));
  await sleep(800);
  const wroteAt = Date.now();
  await rewriteInTwoSteps(file, second);
  const closedAt = Date.now();
  await watched;
  await waitFor(async () => (await reader(app)).pages === 9, { what: 'the new version' });
  const after = await reader(app);
  lines.push(`2. Rewrote it in place in two steps (half, 120 ms pause, the rest; 9 pages now)`);
  lines.push(`3. Shown by itself: ${JSON.stringify(after)}`);
  await desk.waitForStillWindow(win);
  await desk.screenshot(join(OUT, 'reload-2-after.png'), win);
  await desk.keyToWindow(win, 'End');
  await waitFor(() => progress()[key(second)]?.page === 9, { what: 'page 9' });
  await desk.waitForStillWindow(win);
  await desk.screenshot(join(OUT, 'reload-3-page-9.png'), win);
  lines.push(`   End reaches page ${progress()[key(second)].page}, a page the first build did not have`);
  const data = desk.readDataJson();
  lines.push(`4. Data file: progress keys ${JSON.stringify(Object.keys(data.progress))}, recents ${JSON.stringify(data.recents.map((r) => ({ path: r.path, size: r.size, thumb: Boolean(r.thumb) })))}`);
  lines.push('', 'Screenshots: bench/out/reload-1-before.png, reload-2-after.png, reload-3-page-9.png', '');

  const pictures = band.trim().split('\n').filter(Boolean).map((line) => {
    const [t, hash, uniform] = line.split(' ');
    return { t: Number(t), hash, blank: uniform === '1' };
  });
  const distinct = [...new Set(pictures.map((p) => p.hash))];
  lines.push('## Frame capture of the reload (xwatch band: the middle of the window, polled every 0.5 ms)', '');
  lines.push('| ms after the first write | picture | single colour |', '|---|---|---|');
  for (const p of pictures) lines.push(`| ${(p.t - wroteAt).toFixed(0)} | ${p.hash} | ${p.blank ? 'yes' : 'no'} |`);
  lines.push('', `Distinct pictures: ${distinct.length} (${distinct.length === 2 ? 'the old page, then the new one' : 'MORE THAN THE OLD AND THE NEW PAGE'}); `
    + `blank frames: ${pictures.filter((p) => p.blank).length}; the new picture came ${pictures.length > 1 ? (pictures.at(-1).t - closedAt).toFixed(0) : '?'} ms after the writer closed the file (300 ms of it the host's wait for stillness).`, '');
  await desk.closeWindow();
  await app.waitForExit();
  return lines;
}

async function timings(desk, folder) {
  const lines = ['## Reload beside a fresh opening (ms, median of ' + RUNS + ', inside the page: call → first view of the new document)', '',
    '| document | size | fresh opening | reload (same file re-read, parsed, swapped at the same page) |', '|---|---|---|---|'];
  for (const pages of [100, 1000]) {
    const file = join(folder, `text-${pages}.pdf`);
    const bytes = Buffer.from(await textDocument({ pages }));
    writeFileSync(file, bytes);
    const app = launchDriven(desk, [file], { env: APP_ENV });
    await desk.waitForWindow();
    await app.waitForConsole(BOOT_DONE);
    await waitFor(async () => (await reader(app)).pages === pages, { timeout: 60000, what: 'open' });
    const path = JSON.stringify(file);
    await app.evaluate(`const { showPage } = await import('./reader/view/render.js'); await showPage(${Math.min(37, pages)}); return true;`);
    const fresh = [];
    const reload = [];
    for (let run = 0; run < RUNS; run++) {
      await sleep(1500); // the follow-up work of the last opening (outline, thumbnail) is over
      fresh.push(await app.evaluate(`const { openPath } = await import('./reader/open/open.js');
        const t = performance.now(); await openPath(${path}); return performance.now() - t;`));
      await sleep(1500);
      reload.push(await app.evaluate(`const { documentChanged } = await import('./reader/open/watch.js');
        const t = performance.now(); const outcome = await documentChanged({ path: ${path}, present: true });
        if (outcome !== 'shown') throw new Error('reload ' + outcome); return performance.now() - t;`));
    }
    lines.push(`| ${pages} pages | ${(bytes.length / 1024).toFixed(0)} KiB | ${median(fresh).toFixed(0)} (${fresh.map((x) => x.toFixed(0)).join(', ')}) | ${median(reload).toFixed(0)} (${reload.map((x) => x.toFixed(0)).join(', ')}) |`);
    await desk.closeWindow();
    await app.waitForExit();
  }
  return lines;
}

if (!existsSync(XWATCH)) throw new Error(`${XWATCH} is missing: cc -O2 -o ${XWATCH} bench/xwatch.c -lX11 -lXtst`);
mkdirSync(OUT, { recursive: true });
const desk = await startDesktop();
try {
  const folder = join(desk.root, 'papers');
  mkdirSync(folder, { recursive: true });
  const report = [...await sequenceAndFrames(desk, folder), ...await timings(desk, folder)];
  console.log(report.join('\n'));
} finally {
  await desk.stop();
}

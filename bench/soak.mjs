#!/usr/bin/env node
// Memory over a long read: the real reader on a throw-away desktop (the app tests' harness) opens
// a generated 2,415-page manual and turns it page by page with real Right presses (xdotool), each
// press once the previous turn has ended and the next page is prerendered, as a reader who reads
// each page would. Every `every` turns it prints the PSS (/proc/PID/smaps_rollup) of the host and
// of the web process (the page and PDF.js's worker), then after an idle spell, after going home
// (real Escape presses), and for a fresh start of the same reader on the same data folder (the
// start screen with the same recent entry).
//
//   node bench/soak.mjs [turns] [every] [--bin path]
//       turns default 1000, every default 100; --bin picks another build's page driver
//       (the executable that takes script lines from the bench, tests/app/page_driver.cpp);
//       SOAK_EXTRA_ENV='{"NAME":"value"}' adds variables to the reader's environment (which
//       WebKit's processes inherit), for trying an allocator setting
//
// Nothing here is a test: nothing fails on a figure.
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { resolve } from 'node:path';
import { startDesktop, waitFor, runTool } from '../tests/app/harness.mjs';
import { launchDriven, webProcessOf, PAGE_DRIVER_BIN } from '../tests/app/page-driver.mjs';
import { ensureLongManual } from './fixtures.mjs';

const args = process.argv.slice(2);
const binAt = args.indexOf('--bin');
const BIN = binAt >= 0 ? resolve(args.splice(binAt, 2)[1]) : PAGE_DRIVER_BIN;
const COLLECT = args.includes('--collect') && args.splice(args.indexOf('--collect'), 1);
const TURNS = Number(args[0]) || 1000;
const EVERY = Number(args[1]) || 100;
const IDLE_MS = 30000;
const SETTLE_MS = 3000;
const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const APP_ENV = { LANG: 'en_US.UTF-8', LANGUAGE: 'en', ...(process.env.SOAK_EXTRA_ENV ? JSON.parse(process.env.SOAK_EXTRA_ENV) : {}) };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const log = (text) => process.stderr.write(`soak: ${text} (load ${loadavg()[0].toFixed(1)})\n`);

function pssMiB(pid) {
  try {
    return Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]) / 1024;
  } catch {
    return NaN;
  }
}

const STATE = `const { state } = await import('./reader/core/state.js');`;

/** PSS of host and web process, with what the page holds at that moment. */
async function sample(app, label) {
  const page = await app.evaluate(`${STATE}
    return { page: state.currentPage, cached: state.renderCache.size,
      canvases: document.querySelectorAll('canvas').length, textLayers: document.querySelectorAll('.textLayer').length,
      js: (() => {
        const s = window.__LEAFMERE__?.memory?.statistics?.();
        if (!s || s.heapSize === undefined) return null;
        const top = Object.entries(s.objectTypeCounts ?? {}).sort((a, b) => b[1] - a[1]).slice(0, 6);
        return { heapMiB: Math.round(s.heapSize / 1048576), capacityMiB: Math.round(s.heapCapacity / 1048576),
          extraMiB: Math.round(s.extraMemorySize / 1048576), objects: s.objectCount, top };
      })() };`);
  const row = { at: label, host: pssMiB(app.pid), web: pssMiB(webProcessOf(app.pid)), load: loadavg()[0], ...page };
  console.log(JSON.stringify(row));
  return row;
}

// Waits inside the page, with one evaluation a turn: each evaluation through the page driver
// costs the web process some 10 KiB that it keeps (6,000 of them: +60 MiB), so polling from
// here every 20 ms grew the very figure this measures by about 0.1 MiB a turn.
const settled = (app, page, timeout = 30000) => app.evaluate(`${STATE}
  const { queuedTurn } = await import('./reader/turn/turn.js');
  const ok = () => state.currentPage === ${page} && !state.animating && queuedTurn() === 0
    && (state.currentPage >= state.pdfDoc.numPages || state.renderCache.has(state.currentPage + 1));
  const end = Date.now() + ${timeout};
  while (!ok() && Date.now() < end) await new Promise((r) => setTimeout(r, 20));
  return ok();`, { timeout: timeout + 10000 });

const manual = await ensureLongManual({ log });
const desk = await startDesktop();
const rows = [];
try {
  let app = launchDriven(desk, [manual], { bin: BIN, env: APP_ENV });
  const win = await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE, { timeout: 120000 });
  await desk.activateWindow(win);
  await waitFor(() => settled(app, 1), { timeout: 60000, what: 'page 1 shown and page 2 prerendered' });
  await sleep(SETTLE_MS);
  rows.push(await sample(app, 'opened'));
  const started = Date.now();
  for (let turn = 1; turn <= TURNS; turn++) {
    const press = await runTool('xdotool', ['key', 'Right'], desk.env);
    if (press.code !== 0) throw new Error(`xdotool: ${press.stderr}`);
    if (!(await settled(app, 1 + turn))) throw new Error(`turn ${turn} did not end within 30 s`);
    if (turn % EVERY === 0) {
      await sleep(SETTLE_MS);
      rows.push(await sample(app, `${turn} turns`));
      if (COLLECT) {
        await app.evaluate('window.__LEAFMERE__.memory.release(); return true;');
        await sleep(SETTLE_MS);
        rows.push(await sample(app, `${turn} turns, collected`));
      }
      log(`${turn} turns, ${((Date.now() - started) / turn).toFixed(0)} ms a turn`);
    }
  }
  await sleep(IDLE_MS);
  rows.push(await sample(app, `idle ${IDLE_MS / 1000} s`));
  await waitFor(async () => {
    if (await app.evaluate(`${STATE} return state.pdfDoc === null;`)) return true;
    await runTool('xdotool', ['key', 'Escape'], desk.env);
    return false;
  }, { timeout: 30000, interval: 500, what: 'the start screen' });
  await sleep(SETTLE_MS * 3);
  rows.push(await sample(app, 'home'));
  await desk.closeWindow();
  await app.waitForExit({ timeout: 30000 });

  app = launchDriven(desk, [], { bin: BIN, env: APP_ENV });
  await app.waitForConsole(BOOT_DONE, { timeout: 120000 });
  await sleep(SETTLE_MS * 3);
  rows.push(await sample(app, 'fresh start'));
  await desk.closeWindow();
  await app.waitForExit({ timeout: 30000 });
} finally {
  await desk.stop();
}

const base = rows.find((r) => r.at === `${EVERY} turns`)?.web;
const fresh = rows.find((r) => r.at === 'fresh start')?.web;
console.log(`\n${TURNS} turns of ${manual}, ${BIN}`);
console.log('| after | host PSS | web PSS | web ÷ first 100 | render cache | canvases in the page | text layers |');
console.log('|---|---|---|---|---|---|---|');
for (const r of rows) {
  const ratio = r.at === 'home' || r.at === 'fresh start' ? `${(r.web / fresh).toFixed(2)}× fresh` : (r.web / base).toFixed(2) + '×';
  console.log(`| ${r.at} | ${r.host.toFixed(0)} MiB | ${r.web.toFixed(0)} MiB | ${ratio} | ${r.cached} | ${r.canvases} | ${r.textLayers} |`);
}

#!/usr/bin/env node
// The byte path from a document file to PDF.js, side by side in one run:
//   1. a 400 MiB PDF read into the page (loadPdfBytes: 25 pieces of 16 MiB) through the byte
//      extension and through the app scheme's POST, beside `cat` of the same file from the page
//      cache and a plain process filling one fresh buffer of the file's size;
//   2. a 60 MiB PDF in one request through the asset scheme and through the extension; and the
//      time to its first page in the app (extension, and the app scheme alone) beside the same
//      interface in headless Chromium reading the file from its file chooser (a third candidate,
//      a loopback HTTP server, was measured once and rejected; the page's content policy now
//      keeps it from reaching any such address);
//   3. the web process's peak resident memory after opening the 400 MiB PDF, against its size.
//
//   node bench/byte-path.mjs [rounds]          (default 3; best and median of the rounds)
//
// Needs a build with the tests (build/leafmere_page_driver, or $LEAFMERE_BIN's folder), Xvfb and
// openbox as the app tests do. Documents are generated into bench/out/ (random padding, so no
// layer on the way can shrink them); results are also written to bench/out/byte-path.json.
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDesktop } from '../tests/app/harness.mjs';
import { launchDriven, PAGE_DRIVER_BIN, webProcessOf } from '../tests/app/page-driver.mjs';
import { launch as launchBrowser, openApp } from '../tests/browser/harness.mjs';
import { ensurePaddedDocument } from './fixtures.mjs';
import { catMs, freshBufferMs } from './memory-references.mjs';

const ROUNDS = Number(process.argv[2]) || 3;
const MIB = 1048576;
const OUT = join(dirname(fileURLToPath(import.meta.url)), 'out');
const BIG = { path: join(OUT, 'bytes-400.pdf'), size: 400 * MIB };
const MID = { path: join(OUT, 'bytes-60.pdf'), size: 60 * MIB };
const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const best = (xs) => Math.min(...xs);
const rate = (bytes, ms) => bytes / MIB / (ms / 1000);
const log = (...args) => console.error('·', ...args);

// --- In the app ---------------------------------------------------------------------------

// Run in the page: a document's bytes through the reader's own loadPdfBytes (the byte path in
// force), or piece by piece through the app scheme's POST.
const READ_SCRIPT = (doc, route) => `
  const { loadPdfBytes, readPdfBytesChunked } = await import('app://main/reader/pdf/bytes.js');
  const scheme = async (path, offset, len) => {
    const response = await fetch('app://main/__bridge/read_pdf_chunk', { method: 'POST', body: JSON.stringify({ path, offset, len }) });
    if (!response.ok) throw new Error(await response.text());
    return new Uint8Array(await response.arrayBuffer());
  };
  const start = performance.now();
  const bytes = ${route === 'scheme'
    ? `await readPdfBytesChunked(${JSON.stringify(doc.path)}, ${doc.size}, scheme)`
    : `await loadPdfBytes(${JSON.stringify(doc.path)}, ${doc.size})`};
  const ms = performance.now() - start;
  if (bytes.length !== ${doc.size}) throw new Error('short read: ' + bytes.length);
  return { ms, route: __LEAFMERE__.bytes.route() };
`;

// Run in the page: one asset-scheme request for the whole file, by fetch or through the bridge.
const ASSET_SCRIPT = (doc, viaBridge) => `
  const address = __LEAFMERE__.path.convertFileSrc(${JSON.stringify(doc.path)});
  const start = performance.now();
  const response = await ${viaBridge ? '__LEAFMERE__.bytes.fetchAsset(address)' : 'fetch(address)'};
  const body = await response.arrayBuffer();
  const ms = performance.now() - start;
  if (body.byteLength !== ${doc.size}) throw new Error('asset answered ' + body.byteLength + ' bytes, status ' + response.status);
  return { ms, route: __LEAFMERE__.bytes.route() };
`;

// Run in the page: from asking to open by path to the first page mounted (the start screen
// closes as the first view goes up) and to the next frame painted after it.
const FIRST_PAGE_SCRIPT = (doc) => `
  const { openPath } = await import('app://main/reader/open/open.js');
  const screen = document.getElementById('startScreen');
  screen.classList.remove('closed');
  const start = performance.now();
  await openPath(${JSON.stringify(doc.path)});
  if (!screen.classList.contains('closed')) throw new Error('the document did not open');
  const shown = performance.now() - start;
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  return { shown, painted: performance.now() - start, route: __LEAFMERE__.bytes.route() };
`;

function memoryOf(pid) {
  if (!pid) throw new Error('no web process');
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kib = (field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status)[1]);
  return { rss: kib('VmRSS') * 1024, hwm: kib('VmHWM') * 1024 };
}

async function inApp(desk, bin, work) {
  const app = launchDriven(desk, [], bin ? { bin } : {});
  try {
    await app.waitForConsole(BOOT_DONE);
    return await work(app);
  } finally {
    await app.stop();
  }
}

async function appFigures() {
  const desk = await startDesktop();
  try {
    // The same program without the extension beside it: the app scheme alone.
    const schemeOnly = join(desk.root, 'bin', 'leafmere_page_driver');
    mkdirSync(dirname(schemeOnly));
    copyFileSync(PAGE_DRIVER_BIN, schemeOnly);

    const figures = {
      big: { extension: [], scheme: [] },
      mid: { extension: [], scheme: [] },
      firstPage: { extension: [], scheme: [] },
      painted: { extension: [], scheme: [] },
    };
    const firstPage = async (app, route) => {
      const opened = await app.evaluate(FIRST_PAGE_SCRIPT(MID), { timeout: 120000 });
      if (opened.route !== route) throw new Error(`expected the ${route} route, found ${opened.route}`);
      figures.firstPage[route].push(opened.shown);
      figures.painted[route].push(opened.painted);
    };
    await inApp(desk, null, async (app) => {
      for (let round = 0; round < ROUNDS; round++) {
        log(`app round ${round + 1}/${ROUNDS}`);
        const fast = await app.evaluate(READ_SCRIPT(BIG, 'reader'), { timeout: 120000 });
        if (fast.route !== 'extension') throw new Error('the extension did not serve');
        figures.big.extension.push(fast.ms);
        figures.mid.extension.push((await app.evaluate(ASSET_SCRIPT(MID, true))).ms);
        figures.mid.scheme.push((await app.evaluate(ASSET_SCRIPT(MID, false), { timeout: 120000 })).ms);
        await firstPage(app, 'extension');
      }
      // The app scheme's POST is slow enough that one round tells.
      log('app scheme, 400 MiB');
      figures.big.scheme.push((await app.evaluate(READ_SCRIPT(BIG, 'scheme'), { timeout: 600000 })).ms);
    });
    await inApp(desk, schemeOnly, async (app) => {
      for (let round = 0; round < ROUNDS; round++) {
        log(`app without the extension, round ${round + 1}/${ROUNDS}`);
        await firstPage(app, 'scheme');
      }
    });
    // Peak memory: a fresh reader opens the 400 MiB document once.
    figures.memory = await inApp(desk, null, async (app) => {
      const pid = webProcessOf(app.pid);
      const before = memoryOf(pid);
      await app.evaluate(FIRST_PAGE_SCRIPT(BIG), { timeout: 120000 });
      const after = memoryOf(pid);
      return { baseline: before.rss, peak: after.hwm, rssAfter: after.rss };
    });
    // And the byte path's own share: a fresh reader only reads the bytes, keeping them.
    figures.memory.bytesOnly = await inApp(desk, null, async (app) => {
      const pid = webProcessOf(app.pid);
      const before = memoryOf(pid);
      await app.evaluate(`globalThis.__kept = (await import('app://main/reader/pdf/bytes.js'))
        .loadPdfBytes(${JSON.stringify(BIG.path)}, ${BIG.size}); await globalThis.__kept; return null;`, { timeout: 120000 });
      return { baseline: before.rss, peak: memoryOf(pid).hwm };
    });
    return figures;
  } finally {
    await desk.stop();
  }
}

// --- Chromium, the same interface in a plain browser -----------------------------------------

async function chromiumFirstPage() {
  const session = await launchBrowser();
  const times = { shown: [], painted: [] };
  try {
    for (let round = 0; round < ROUNDS; round++) {
      log(`chromium round ${round + 1}/${ROUNDS}`);
      const page = await session.newPage();
      await page.addInitScript(() => {
        document.addEventListener('change', () => { window.__chosen ??= performance.now(); }, true);
      });
      await openApp(page, session);
      const opened = page.evaluate(() => new Promise((resolve) => {
        const screen = document.getElementById('startScreen');
        new MutationObserver(() => {
          if (!screen.classList.contains('closed')) return;
          const shown = performance.now() - window.__chosen;
          requestAnimationFrame(() => requestAnimationFrame(() => resolve({ shown, painted: performance.now() - window.__chosen })));
        }).observe(screen, { attributes: true, attributeFilter: ['class'] });
      }));
      await page.setInputFiles('#fileInput', MID.path);
      const { shown, painted } = await opened;
      times.shown.push(shown);
      times.painted.push(painted);
      await page.context().close();
    }
  } finally {
    await session.close();
  }
  return times;
}

// --- Report ----------------------------------------------------------------------------------

ensurePaddedDocument(BIG, log);
ensurePaddedDocument(MID, log);
catMs(BIG.path); // into the page cache
const cat = [];
const fresh = [];
for (let round = 0; round < ROUNDS; round++) {
  cat.push(catMs(BIG.path));
  fresh.push(freshBufferMs(BIG));
}
const app = await appFigures();
const chromium = await chromiumFirstPage();

const row = (label, bytes, times) => {
  const cells = bytes ? [rate(bytes, best(times)), rate(bytes, median(times))].map((r) => r.toFixed(0)) : ['', ''];
  return `| ${label} | ${best(times).toFixed(0)} | ${median(times).toFixed(0)} | ${cells.join(' | ')} |`;
};
const pageRow = (label, shown, painted) =>
  `| ${label} | ${[best(shown), median(shown), best(painted), median(painted)].map((ms) => ms.toFixed(0)).join(' | ')} |`;
const lines = [
  `Rounds: ${ROUNDS}. Load average at the end: ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}.`,
  '',
  '| 400 MiB document | best ms | median ms | best MiB/s | median MiB/s |',
  '|---|---|---|---|---|',
  row('`cat` from the page cache', BIG.size, cat),
  row('plain process, one fresh buffer, 16 MiB reads', BIG.size, fresh),
  row('app: loadPdfBytes through the byte extension', BIG.size, app.big.extension),
  row('app: pieces through the app scheme POST', BIG.size, app.big.scheme),
  '',
  '| 60 MiB document | best ms | median ms | best MiB/s | median MiB/s |',
  '|---|---|---|---|---|',
  row('app: one request, asset scheme', MID.size, app.mid.scheme),
  row('app: one request, byte extension', MID.size, app.mid.extension),
  '',
  '| 60 MiB document, time to the first page | mounted, best ms | mounted, median ms | painted, best ms | painted, median ms |',
  '|---|---|---|---|---|',
  pageRow('app, byte extension', app.firstPage.extension, app.painted.extension),
  pageRow('app, app scheme alone', app.firstPage.scheme, app.painted.scheme),
  pageRow('headless Chromium, file chooser', chromium.shown, chromium.painted),
  '',
  `Web process after opening the 400 MiB document: peak resident ${(app.memory.peak / MIB).toFixed(0)} MiB ` +
    `(${(app.memory.peak / BIG.size).toFixed(2)} × the file), of which ${(app.memory.baseline / MIB).toFixed(0)} MiB before ` +
    `opening; the opening added ${((app.memory.peak - app.memory.baseline) / MIB).toFixed(0)} MiB = ` +
    `${((app.memory.peak - app.memory.baseline) / BIG.size).toFixed(2)} × the file. Reading the bytes alone ` +
    `(loadPdfBytes, kept) added ${((app.memory.bytesOnly.peak - app.memory.bytesOnly.baseline) / MIB).toFixed(0)} MiB = ` +
    `${((app.memory.bytesOnly.peak - app.memory.bytesOnly.baseline) / BIG.size).toFixed(2)} × the file.`,
];
console.log(lines.join('\n'));
writeFileSync(join(OUT, 'byte-path.json'), JSON.stringify({ rounds: ROUNDS, cat, fresh, app, chromium }, null, 2));

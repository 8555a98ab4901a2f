#!/usr/bin/env node
// The cost of drawing a page on night paper beside day paper, in the real app (WebKitGTK, where
// night is the reader's own per-pixel mapping, pictures kept and dimmed): the time of the
// reader's `renderPage` with the cache emptied first, day and night alternating in one run, for
// text pages and for pages with pictures (a whole-page scan, a photograph).
//
//   node bench/night-render.mjs [rounds]      (default 8; median and p90 per row)
//
// Needs a build with the tests (build/leafmere_page_driver), Xvfb and openbox as the app tests do.
import { join } from 'node:path';
import { startDesktop, waitFor, REPO } from '../tests/app/harness.mjs';
import { launchDriven } from '../tests/app/page-driver.mjs';

const ROUNDS = Number(process.argv[2]) || 8;
const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const DOCS = [
  { name: 'pages-12.pdf', pages: [2, 3, 4] },
  { name: 'pictures.pdf', pages: [1, 2] },
];

const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];

// Run in the page: each round renders every listed page once per paper, the cache emptied before.
const SCRIPT = (pages, rounds) => `
  const { state } = await import('app://main/reader/core/state.js');
  const { store } = await import('app://main/reader/store/store.js');
  const { renderPage } = await import('app://main/reader/view/render.js');
  const times = { day: [], night: [] };
  const settings = store.data.settings;
  const kept = settings.paper;
  for (let r = 0; r < ${rounds}; r++) {
    for (const paper of r % 2 ? ['night', 'day'] : ['day', 'night']) {
      settings.paper = paper;
      for (const p of ${JSON.stringify(pages)}) {
        state.renderCache.clear();
        const start = performance.now();
        await renderPage(p);
        times[paper].push(performance.now() - start);
      }
    }
  }
  settings.paper = kept;
  return { times, width: document.querySelector('#pageHost canvas')?.width };
`;

const desk = await startDesktop();
try {
  const rows = [];
  for (const doc of DOCS) {
    const app = launchDriven(desk, [join(REPO, 'tests', 'fixtures', 'out', doc.name)]);
    await app.waitForConsole(BOOT_DONE);
    await desk.waitForWindow();
    await waitFor(() => Object.keys(desk.readDataJson()?.progress ?? {}).some((k) => k.startsWith(doc.name)), { timeout: 30000, what: 'the document open' });
    const { times, width } = await app.evaluate(SCRIPT(doc.pages, ROUNDS), { timeout: 300000 });
    for (const paper of ['day', 'night']) {
      rows.push({
        document: doc.name,
        paper,
        'canvas width': width,
        renders: times[paper].length,
        'median ms': quantile(times[paper], 0.5).toFixed(1),
        'p90 ms': quantile(times[paper], 0.9).toFixed(1),
      });
    }
    await desk.closeWindow();
    await app.waitForExit();
  }
  console.log(`page renders, cache emptied before each (the real app, WebKitGTK, ${ROUNDS} rounds)`);
  console.table(rows);
} finally {
  await desk.stop();
}

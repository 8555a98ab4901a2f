#!/usr/bin/env node
// What the page's heap keeps per action: the real reader on the soak's manual (bench/soak.mjs),
// each action run `times` times from inside the page, with the engine's own heap figures
// (host.memory.statistics: live cells by type, after a full collection) before and after.
// An action whose cells grow with every run keeps something it should have let go.
//
//   node bench/heap-probe.mjs [times]
//
// Nothing here is a test: nothing fails on a figure.
import { startDesktop, waitFor } from '../tests/app/harness.mjs';
import { launchDriven } from '../tests/app/page-driver.mjs';
import { ensureLongManual } from './fixtures.mjs';

const TIMES = Number(process.argv[2]) || 40;
const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const STATE = `const { state } = await import('./reader/core/state.js');`;

const STATS = `
  window.__LEAFMERE__.memory.release();
  const s = window.__LEAFMERE__.memory.statistics();
  return { heapMiB: +(s.heapSize / 1048576).toFixed(1), objects: s.objectCount, types: s.objectTypeCounts };`;

// Each action: a body run `times` times in the page, the document already open on some page.
const ACTIONS = {
  nothing: ``,
  'text layer': `const { mountTextLayers } = await import('./reader/text/text-layer.js'); await mountTextLayers();`,
  'draw a page': `const { invalidateRenders } = await import('./reader/view/render-cache.js');
    const { renderPage } = await import('./reader/view/render.js');
    invalidateRenders(state); await renderPage(state.currentPage + 5);`,
  'save progress': `const { saveProgress } = await import('./reader/store/progress.js'); saveProgress();
    await new Promise((r) => setTimeout(r, 50));`,
  'show page': `const { showPage } = await import('./reader/view/render.js'); await showPage(state.currentPage + 1);
    const { whenViewIdle } = await import('./reader/view/render.js'); await whenViewIdle();`,
  'turn': `const { turnPage, queuedTurn } = await import('./reader/turn/turn.js');
    const from = state.currentPage; turnPage(1);
    while (!(state.currentPage === from + 1 && !state.animating && queuedTurn() === 0)) await new Promise((r) => setTimeout(r, 10));`,
};

const manual = await ensureLongManual({ log: console.error });
const desk = await startDesktop();
try {
  const app = launchDriven(desk, [manual], { env: { LANG: 'en_US.UTF-8', LANGUAGE: 'en' } });
  const win = await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE, { timeout: 120000 });
  await desk.activateWindow(win);
  await waitFor(() => app.evaluate(`${STATE} return state.currentPage === 1 && state.renderCache.has(2);`),
    { timeout: 60000, what: 'page 2 prerendered' });
  console.log(`| action × ${TIMES} | heap before | heap after | cells added | types that grew most |`);
  console.log('|---|---|---|---|---|');
  for (const [name, body] of Object.entries(ACTIONS)) {
    const before = await app.evaluate(STATS);
    await app.evaluate(`${STATE} for (let i = 0; i < ${TIMES}; i++) { ${body} } return true;`, { timeout: 600000 });
    const after = await app.evaluate(STATS);
    const grew = Object.entries(after.types).map(([t, n]) => [t, n - (before.types[t] ?? 0)])
      .filter(([, d]) => d > 0).sort((a, b) => b[1] - a[1]).slice(0, 5).map(([t, d]) => `${t} +${d}`).join(', ');
    console.log(`| ${name} | ${before.heapMiB} MiB | ${after.heapMiB} MiB | ${after.objects - before.objects} | ${grew} |`);
  }
  await desk.closeWindow();
  await app.waitForExit({ timeout: 30000 });
} finally {
  await desk.stop();
}

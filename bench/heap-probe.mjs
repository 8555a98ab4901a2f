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

// A stream of a new page's text content, read to its end by callbacks that hold 40 spans: what
// such a stream keeps alive once read. `start` and `pull` (none when null) are the underlying source's bodies.
const READ_STREAM_TO_END = (start, pull) => `globalThis.__next ??= 1000;
    const page = await state.pdfDoc.getPage(globalThis.__next++);
    const content = await page.getTextContent();
    const holder = { spans: Array.from({ length: 40 }, () => document.createElement('span')) };
    const stream = new ReadableStream({ start(controller) { ${start} }${pull ? `, pull(controller) { ${pull} }` : ''} });
    const reader = stream.getReader();
    await new Promise((resolve, reject) => {
      const pump = () => reader.read().then(({ done }) => { if (done) { holder.done = true; resolve(); return; } pump(); }, reject);
      pump();
    });`;

// Each action: a body run `times` times in the page, the document already open on some page.
const ONLY = process.argv[3]?.split(',');
const ACTIONS = {
  nothing: ``,
  'text layer': `const { mountTextLayers } = await import('./reader/text/text-layer.js'); await mountTextLayers();`,
  // Each of these reads a page never read before (page 1,000 on, one further each run).
  'a new page': `globalThis.__next ??= 1000; await state.pdfDoc.getPage(globalThis.__next++);`,
  'draw new pages': `globalThis.__next ??= 1000; const { renderPage } = await import('./reader/view/render.js');
    await renderPage(globalThis.__next++);`,
  'text content of new pages': `globalThis.__next ??= 1000;
    const page = await state.pdfDoc.getPage(globalThis.__next++); await page.getTextContent();`,
  'links of new pages': `globalThis.__next ??= 1000;
    const page = await state.pdfDoc.getPage(globalThis.__next++); await page.getAnnotations();`,
  'text layer of new pages': `globalThis.__next ??= 1000; state.currentPage = globalThis.__next++;
    const { mountTextLayers } = await import('./reader/text/text-layer.js'); await mountTextLayers();`,
  'kept text of new pages': `globalThis.__next ??= 1000; const n = globalThis.__next++;
    const { keepPageText } = await import('./reader/text/page-texts.js');
    const page = await state.pdfDoc.getPage(n); keepPageText(state.pdfDoc, n, (await page.getTextContent()).items);`,
  'engine text layers of new pages': `globalThis.__next ??= 1000;
    const { pdfjsLib } = await import('./reader/pdf/engine.js');
    const page = await state.pdfDoc.getPage(globalThis.__next++);
    const div = document.createElement('div');
    await new pdfjsLib.TextLayer({ textContentSource: await page.getTextContent(), container: div,
      viewport: page.getViewport({ scale: 1 }) }).render();`,
  'engine text layers of new pages then static cleanup': `globalThis.__next ??= 1000;
    const { pdfjsLib } = await import('./reader/pdf/engine.js');
    const page = await state.pdfDoc.getPage(globalThis.__next++);
    const div = document.createElement('div');
    await new pdfjsLib.TextLayer({ textContentSource: await page.getTextContent(), container: div,
      viewport: page.getViewport({ scale: 1 }) }).render();
    pdfjsLib.TextLayer.cleanup();`,
  'engine text layers of new pages then cancel': `globalThis.__next ??= 1000;
    const { pdfjsLib } = await import('./reader/pdf/engine.js');
    const page = await state.pdfDoc.getPage(globalThis.__next++);
    const div = document.createElement('div');
    const layer = new pdfjsLib.TextLayer({ textContentSource: await page.getTextContent(), container: div,
      viewport: page.getViewport({ scale: 1 }) });
    await layer.render();
    layer.cancel();`,
  'engine text layers of new pages shown then removed': `globalThis.__next ??= 1000;
    const { pdfjsLib } = await import('./reader/pdf/engine.js');
    const page = await state.pdfDoc.getPage(globalThis.__next++);
    const div = document.createElement('div');
    document.body.append(div);
    await new pdfjsLib.TextLayer({ textContentSource: await page.getTextContent(), container: div,
      viewport: page.getViewport({ scale: 1 }) }).render();
    div.remove();`,
  'plain spans of new pages': `globalThis.__next ??= 1000;
    const page = await state.pdfDoc.getPage(globalThis.__next++);
    const div = document.createElement('div');
    for (const item of (await page.getTextContent()).items) {
      const span = document.createElement('span'); span.textContent = item.str; span.style.setProperty('--x', '1'); div.append(span);
      if (item.hasEOL) div.append(document.createElement('br'));
    }`,
  'plain spans of new pages with a role': `globalThis.__next ??= 1000;
    const page = await state.pdfDoc.getPage(globalThis.__next++);
    const div = document.createElement('div');
    for (const item of (await page.getTextContent()).items) {
      const span = document.createElement('span'); span.textContent = item.str; span.setAttribute('role', 'presentation'); span.dir = 'ltr';
      span.style.left = '1%'; span.style.fontFamily = 'sans-serif'; div.append(span);
      if (item.hasEOL) div.append(document.createElement('br'));
    }`,
  'a stream of each new page\'s text read to its end': READ_STREAM_TO_END('controller.enqueue(content); controller.close();', null),
  'a stream closed on its first pull read to its end': READ_STREAM_TO_END('controller.enqueue(content);', 'controller.close();'),
  'engine text layers of new pages from a stream closed on its first pull': `globalThis.__next ??= 1000;
    const { pdfjsLib } = await import('./reader/pdf/engine.js');
    const page = await state.pdfDoc.getPage(globalThis.__next++);
    const content = await page.getTextContent();
    const div = document.createElement('div');
    const source = new ReadableStream({ start(controller) { controller.enqueue(content); }, pull(controller) { controller.close(); } });
    await new pdfjsLib.TextLayer({ textContentSource: source, container: div, viewport: page.getViewport({ scale: 1 }) }).render();`,
  'folded text kept as made': `globalThis.__next ??= 1000; const { searchTextOf } = await import('./reader/text/normalize.js');
    const page = await state.pdfDoc.getPage(globalThis.__next++); (globalThis.__a ??= []).push(searchTextOf((await page.getTextContent()).items).text);`,
  'folded text kept after a read': `globalThis.__next ??= 1000; const { searchTextOf } = await import('./reader/text/normalize.js');
    const page = await state.pdfDoc.getPage(globalThis.__next++); const t = searchTextOf((await page.getTextContent()).items).text;
    t.indexOf('\\0'); (globalThis.__b ??= []).push(t);`,
  'folded text kept re-decoded': `globalThis.__next ??= 1000; const { searchTextOf } = await import('./reader/text/normalize.js');
    const page = await state.pdfDoc.getPage(globalThis.__next++); const t = searchTextOf((await page.getTextContent()).items).text;
    (globalThis.__c ??= []).push(new TextDecoder().decode(new TextEncoder().encode(t)));`,
  'items text is plain ASCII': `globalThis.__next ??= 1000;
    const page = await state.pdfDoc.getPage(globalThis.__next++); const items = (await page.getTextContent()).items;
    const j = items.map((i) => (i.str ?? '') + (i.hasEOL ? '\\n' : '')).join('');
    if (!/^[\\t\\n\\v\\f\\r\\x20-\\x7e]*$/.test(j)) console.warn('probe: not ascii', JSON.stringify(j.match(/[^\\t\\n\\v\\f\\r\\x20-\\x7e]/)));`,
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
  for (const [name, body] of Object.entries(ACTIONS).filter(([n]) => !ONLY || ONLY.includes(n))) {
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

// What the page's heap keeps of pages that are no longer shown, in the real WebKitGTK page: the
// engine's own figures (host.memory.statistics, live cells by type after a full collection).
// A text layer once left every span of its page alive after its page was gone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { startDesktop, waitFor, REPO } from './harness.mjs';
import { launchDriven } from './page-driver.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const FIND_400 = join(REPO, 'tests', 'fixtures', 'out', 'find-400.pdf');

// Shows pages `from` to `to` one after another, each with its text layer, then collects; answers
// the live spans and the spans of the layers on screen.
const SHOW_PAGES = (from, to) => `
  const { showPage, whenViewIdle } = await import('./reader/view/render.js');
  const { mountTextLayers } = await import('./reader/text/text-layer.js');
  for (let n = ${from}; n <= ${to}; n += 1) {
    await showPage(n);
    await whenViewIdle();
    await mountTextLayers();
  }
  await new Promise((resolve) => setTimeout(resolve, 300));
  window.__LEAFMERE__.memory.release();
  const stats = window.__LEAFMERE__.memory.statistics();
  return { spans: stats?.objectTypeCounts?.HTMLSpanElement ?? null,
    onScreen: document.querySelectorAll('#pageHost .textLayer span').length };`;

test('text layers of pages no longer shown leave no spans in the page heap', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const app = launchDriven(desk, [FIND_400]);
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => app.evaluate("return document.querySelectorAll('#pageHost .textLayer span').length > 0;"),
    { what: 'the text layer of page 1' });

  const early = await app.evaluate(SHOW_PAGES(2, 6), { timeout: 120000 });
  assert.notEqual(early.spans, null, 'the engine gives its heap figures');
  assert.ok(early.onScreen > 0, 'the page shown has a text layer');
  const later = await app.evaluate(SHOW_PAGES(7, 36), { timeout: 240000 });
  // Thirty more pages shown: a layer kept per page would add thirty layers' spans.
  const added = later.spans - early.spans;
  assert.ok(added < 3 * later.onScreen, `${added} spans more after 30 pages, ${later.onScreen} a layer`);
});

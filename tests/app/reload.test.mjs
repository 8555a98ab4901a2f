// A document whose file changes on disk, in the real window: the host's file monitor sees a
// file rewritten in place in two steps, the reader shows the new version at the page it was on
// with the new pages reachable, and the data file keeps one entry for it. A deleted file leaves
// the reader on its document with one word to the user.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { closeSync, mkdirSync, openSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDesktop, waitFor } from './harness.mjs';
import { launchDriven } from './page-driver.mjs';
import { textDocument } from '../fixtures/pdf-builders.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

test('a file rewritten in two steps shows its new pages at the same page with one data entry; a deleted one keeps the reader', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const folder = join(desk.root, 'papers');
  mkdirSync(folder, { recursive: true });
  const file = join(folder, 'paper.pdf');
  const first = Buffer.from(await textDocument({ pages: 4, title: 'First build' }));
  const second = Buffer.from(await textDocument({ pages: 9, title: 'Second build' }));
  writeFileSync(file, first);

  const app = launchDriven(desk, [file]);
  const win = await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE);
  const progress = () => desk.readDataJson()?.progress ?? {};
  const keyOf = (bytes) => `paper.pdf|${bytes.length}`;
  await waitFor(() => progress()[keyOf(first)]?.page === 1, { timeout: 30000, what: 'the document open' });
  await desk.keyToWindow(win, 'Right');
  await waitFor(() => progress()[keyOf(first)]?.page === 2, { what: 'page 2 shown and saved' });

  // The build writes the file in place, pausing half way.
  const out = openSync(file, 'w');
  writeSync(out, second.subarray(0, second.length >> 1));
  await sleep(120);
  writeSync(out, second.subarray(second.length >> 1));
  closeSync(out);

  const reader = () => app.evaluate(`const { state } = await import('./reader/core/state.js');
    const toast = document.getElementById('toast');
    return { page: state.currentPage, pages: state.pdfDoc?.numPages ?? null,
      home: !document.getElementById('startScreen').classList.contains('closed'),
      toast: toast.classList.contains('fade-out') ? '' : toast.textContent };`);
  await waitFor(async () => (await reader()).pages === 9, { timeout: 30000, what: 'the new version shown' });
  assert.deepEqual(await reader(), { page: 2, pages: 9, home: false, toast: '' });
  await waitFor(() => progress()[keyOf(second)]?.page === 2 && desk.readDataJson()?.recents?.[0]?.size === second.length,
    { what: 'the entry moved to the new key' });
  assert.deepEqual(Object.keys(progress()), [keyOf(second)]);
  assert.deepEqual(desk.readDataJson().recents.map((r) => r.path), [file]);
  // The new pages are there to read.
  await desk.keyToWindow(win, 'End');
  await waitFor(() => progress()[keyOf(second)]?.page === 9, { what: 'page 9, new in this version, shown' });

  rmSync(file);
  await waitFor(async () => /deleted or moved/.test((await reader()).toast), { what: 'the toast for the gone file' });
  assert.deepEqual({ ...(await reader()), toast: '' }, { page: 9, pages: 9, home: false, toast: '' });
  await desk.keyToWindow(win, 'Left');
  await waitFor(async () => (await reader()).page === 8, { what: 'the document read on from memory' });
});

// The byte path end to end: a document named at launch and above the one-request limit reaches
// PDF.js in pieces, read through the host, and opens without an error on the console.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { startDesktop, waitFor } from './harness.mjs';
import { writePaddedPdf } from '../fixtures/padded-pdf.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

test('a document above 64 MiB is read in pieces through the bridge', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const pdf = join(desk.root, 'large.pdf');
  const size = writePaddedPdf(pdf, 64 * 1024 * 1024 + 4096, { fill: 'spaces' });
  assert.ok(size > 64 * 1024 * 1024);

  const app = desk.launch([pdf]);
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.path === pdf, { timeout: 60000, what: 'the large PDF opened' });
  const problems = app.consoleMessages().filter((m) => m.level === 'ERROR' || /chunk|fake worker/i.test(m.text));
  assert.deepEqual(problems, []);

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

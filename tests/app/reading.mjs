// Shared steps of the app tests that read a document: starting the reader on one, and finding
// the white paper in a screenshot.
import assert from 'node:assert/strict';
import { existsSync, statSync } from 'node:fs';
import { basename, join } from 'node:path';
import { waitFor, runTool, REPO } from './harness.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
export const PAGES_12 = join(REPO, 'tests', 'fixtures', 'out', 'pages-12.pdf');

/**
 * Starts the reader on `pdf` and waits until the document is open (its first view has been
 * shown once its position is saved). Answers { app, win, savedPage() }.
 */
export async function readDocument(desk, pdf = PAGES_12) {
  assert.ok(existsSync(pdf), `${pdf} is missing: run node tests/fixtures/make-fixtures.mjs`);
  const app = desk.launch([pdf]);
  const win = await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE);
  const key = `${basename(pdf)}|${statSync(pdf).size}`;
  const savedPage = () => desk.readDataJson()?.progress?.[key]?.page;
  await waitFor(() => savedPage() !== undefined, { timeout: 30000, what: 'the document open' });
  return { app, win, savedPage };
}

/** The bounding box of the white paper in a screenshot: { width, height, x, y, shot }. */
export async function paperBoxIn(shot) {
  // Everything not (nearly) white goes black; trimming the black leaves the page's box.
  const { stdout, code, stderr } = await runTool('convert', [
    shot, '-fuzz', '2%', '-fill', 'black', '+opaque', '#ffffff', '-trim', '-format', '%w %h %X %Y', 'info:',
  ]);
  if (code !== 0) throw new Error(stderr);
  const [width, height, x, y] = stdout.trim().split(/\s+/).map((v) => Number.parseInt(v, 10));
  return { width, height, x, y, shot };
}

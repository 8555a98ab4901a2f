// The byte path end to end: a document named at launch and above the one-request limit reaches
// PDF.js in pieces, read through the host, and opens without an error on the console. Requests
// no interface would send are refused on every route, and the reader keeps serving.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startDesktop, waitFor, REPO } from './harness.mjs';
import { launchDriven } from './page-driver.mjs';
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

test('arguments nested deeper than any request are refused on every route, and the host keeps serving', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const app = launchDriven(desk);
  await app.waitForConsole(BOOT_DONE);

  const answers = await app.evaluate(`
    const nested = (depth) => '['.repeat(depth) + ']'.repeat(depth);
    // Straight to the message handler: deeper than the page's own JSON.stringify would go.
    const message = JSON.parse(await window.webkit.messageHandlers.leafmere.postMessage(
      '{"op":"invoke","args":{"command":"load_data","args":' + nested(400000) + '}}'));
    // The same arguments through the byte extension and through the app scheme's POST.
    let deep = [];
    for (let i = 0; i < 8000; i++) deep = [deep];
    const args = { path: deep, offset: 0, len: 4 };
    const fast = await __LEAFMERE__.invoke('read_pdf_chunk', args).then(() => 'served', String);
    const response = await fetch('app://main/__bridge/read_pdf_chunk', { method: 'POST', body: JSON.stringify(args) });
    return { message, fast, scheme: [response.status, await response.text()], route: __LEAFMERE__.bytes.route(),
             version: await __LEAFMERE__.app.getVersion() };
  `);
  assert.deepEqual(answers.message, { ok: false, error: 'bridge: malformed message' });
  assert.deepEqual(answers.scheme, [400, 'read_pdf_chunk: the arguments are not JSON']);
  assert.equal(answers.fast, answers.scheme[1], 'the extension refuses as the app scheme does');
  assert.equal(answers.route, 'extension', 'the extension still serves');
  assert.equal(answers.version, '2.8.8');

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

test('a document without a path is printed from its bytes: the POST route is checked, a locked one needs its password', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const app = launchDriven(desk);
  await desk.waitForWindow();
  await app.waitForConsole(/CONSOLE \w+ leafmere: boot done/);
  const fixture = (name) => join(REPO, 'tests', 'fixtures', 'out', name);
  const print = (name, page, pages, extra = {}) => app.evaluate(`
    const bin = atob('${readFileSync(fixture(name)).toString('base64')}');
    const bytes = Uint8Array.from(bin, (c) => c.charCodeAt(0));
    try { return await __LEAFMERE__.invoke('print_document', { bytes, page: ${page}, pages: ${pages}, ...${JSON.stringify(extra)} }); }
    catch (e) { return 'refused: ' + e; }`);

  assert.match(await print('encrypted-user.pdf', 1, 12), /refused: .*protected by a password/);
  assert.match(await print('encrypted-user.pdf', 1, 12, { password: 'wrong' }), /refused: .*protected by a password/);
  // Its password opens it for the dialog; it travels beside the bytes, not in the address.
  const locked = print('encrypted-user.pdf', 3, 12, { password: 'secret' });
  await desk.keyToWindow(await desk.waitForWindow('Print'), 'Escape');
  assert.equal(await locked, 'cancelled');
  await waitFor(async () => (await desk.windows('Print')).length === 0, { what: 'the print dialog closed' });
  assert.match(await print('pages-5.pdf', 1, 4), /refused: .*no longer the document on screen/);
  assert.match(await print('pages-5.pdf', 6, 5), /refused: .*beyond the page count/);
  // The dialog opens for the bytes as for a path; closing it is no failure.
  const answer = print('pages-5.pdf', 2, 5);
  await desk.keyToWindow(await desk.waitForWindow('Print'), 'Escape');
  assert.equal(await answer, 'cancelled');
});

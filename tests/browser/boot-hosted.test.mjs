// Boot's hosted branches, against a fake bridge: the version label, the launch document
// asked for once at the launch step, and failures that must not stop the boot.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, waitForConsole } from './harness.mjs';
import { installFakeBridge } from './fake-bridge.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

const versionLabel = (page) => page.evaluate(() => {
  const el = document.getElementById('appVersion');
  return { text: el.textContent, title: el.title, hidden: el.hidden };
});
const calls = (page, op) => page.evaluate((name) => window.__fakeBridge.calls.filter((c) => c.op === name), op);

test('inside the host the version label reads v and the version, with its tooltip', async () => {
  const page = await session.newPage();
  await installFakeBridge(page, { version: '2.8.8' });
  assert.equal(await openApp(page, session), 'done');
  assert.deepEqual(await versionLabel(page), { text: 'v2.8.8', title: 'leafmere 2.8.8', hidden: false });
  assert.equal((await calls(page, 'take_launch_pdf')).length, 1);
});

test('a failing version or launch command is logged and boot goes on', async () => {
  const page = await session.newPage();
  await installFakeBridge(page, { versionError: 'no version', launchError: 'launch slot broken' });
  assert.equal(await openApp(page, session), 'done');
  await waitForConsole(page, 'getVersion failed');
  await waitForConsole(page, 'launch pdf failed');
  assert.equal((await versionLabel(page)).hidden, true);
});

test('a document sent during boot waits for the launch step and opens before the command-line one', async () => {
  const page = await session.newPage();
  await installFakeBridge(page, { holdLoad: true, launchPdf: fixture('pages-12.pdf') });
  await page.goto(session.url('/index.html'));
  await page.waitForFunction(() => window.__fakeBridge.listening('open-pdf'));

  // The store is still loading: the path must only be queued.
  const openedAtOnce = await page.evaluate((path) => {
    window.__fakeBridge.dispatch('open-pdf', path);
    return window.__fakeBridge.calls.some((c) => c.op === 'pdf_file_size');
  }, fixture('one-page.pdf'));
  assert.equal(openedAtOnce, false);

  await page.evaluate(() => window.__fakeBridge.releaseLoad());
  await page.waitForFunction(() => document.documentElement.dataset.boot);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.boot), 'done');
  assert.deepEqual((await calls(page, 'pdf_file_size')).map((c) => c.args.path), [fixture('one-page.pdf'), fixture('pages-12.pdf')]);
  // The command-line document, opened last, is the one left on screen.
  assert.equal(await page.evaluate(() => document.getElementById('docTitle').textContent), 'pages-12.pdf');
});

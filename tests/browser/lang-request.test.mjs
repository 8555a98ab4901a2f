// The language request dialog end to end (record, clipboard, the mailto hand-over), its keys and
// backdrop, the bound on stored requests, and the support link in both environments.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openApp, pageProblems } from './harness.mjs';
import { installFakeBridge } from './fake-bridge.mjs';
import { buildLangRequestMessage, langRequestMailto } from '../../ui/lang-request.js';
import { SUPPORT_URL } from '../../ui/addresses.js';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

/** The app on its start screen in English; page.mails collects every mailto navigation. */
async function startScreen({ hosted = false, init } = {}) {
  const page = await session.newPage({ permissions: ['clipboard-read', 'clipboard-write'] });
  if (hosted) await installFakeBridge(page, {});
  if (init) await page.addInitScript(init);
  page.mails = [];
  page.on('request', (request) => {
    if (request.url().startsWith('mailto:')) page.mails.push(request.url());
  });
  await page.context().route(`${SUPPORT_URL}*`, (route) => route.fulfill({ contentType: 'text/html', body: '<title>tip page</title>' }));
  assert.equal(await openApp(page, session), 'done');
  return page;
}

/** Waits until check() holds on this side (events the page has sent us), for at most 5 s. */
async function until(check) {
  for (const end = Date.now() + 5000; !check(); await new Promise((r) => setTimeout(r, 20))) {
    if (Date.now() > end) throw new Error('timed out waiting');
  }
}

const boxOpen = (page) => page.evaluate(() => !document.getElementById('langRequestBox').classList.contains('closed'));
const requests = (page) => page.evaluate(async () => (await import('/reader/store/store.js')).store.data.langRequests ?? []);
const toast = (page) => page.textContent('#toast');

test('a request is stored, copied and handed to the mail program; the dialog closes', async () => {
  const page = await startScreen();
  // Whatever the fields held before, opening starts them empty.
  await page.evaluate(() => {
    document.getElementById('langRequestInput').value = 'old';
    document.getElementById('langRequestNote').value = 'old note';
  });
  await page.click('#btnLangRequestStart');
  assert.equal(await boxOpen(page), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'langRequestInput');
  assert.deepEqual([await page.inputValue('#langRequestInput'), await page.inputValue('#langRequestNote')], ['', '']);

  await page.keyboard.type('  Thai ');
  await page.click('#langRequestNote');
  // Enter in the note starts a new line and sends nothing.
  await page.keyboard.type('x');
  await page.keyboard.press('Enter');
  assert.equal(await page.inputValue('#langRequestNote'), 'x\n');
  assert.equal(await boxOpen(page), true);
  await page.fill('#langRequestNote', ' north only ');
  await page.focus('#langRequestInput');
  await page.keyboard.press('Enter');

  await page.waitForFunction(() => document.getElementById('langRequestBox').classList.contains('closed'));
  assert.equal(await toast(page), 'Request copied · complete sending in your email app');
  const [record] = await requests(page);
  assert.deepEqual({ ...record, ts: typeof record.ts }, { lang: 'Thai', note: 'north only', ui: 'en', ts: 'number' });
  const message = buildLangRequestMessage('Thai', 'north only', 'en');
  assert.equal(message.split('\n').length, 5);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), message);
  await until(() => page.mails.length > 0);
  assert.deepEqual(page.mails, [langRequestMailto('Leafmere language request: Thai', message)]);
  // The page stays the reader.
  assert.equal(new URL(page.url()).pathname, '/index.html');
  await page.waitForFunction(() => (JSON.parse(localStorage.getItem('tovaro:store') ?? '{}').langRequests ?? []).length === 1);
  assert.deepEqual(pageProblems(page), []);
});

test('a blank language only says so; Escape, the close button and the backdrop close the dialog', async () => {
  const page = await startScreen();
  await page.click('#btnLangRequestStart');
  await page.keyboard.type('   ');
  await page.click('#btnLangRequestSubmit');
  assert.equal(await toast(page), 'Please enter a language name');
  assert.equal(await boxOpen(page), true);
  assert.deepEqual(await requests(page), []);
  assert.deepEqual(page.mails, []);

  // A click inside the panel keeps it; one on the darkened area around it closes it.
  await page.click('.lang-request-desc');
  assert.equal(await boxOpen(page), true);
  await page.mouse.click(20, 20);
  assert.equal(await boxOpen(page), false);

  for (const close of [
    async () => { await page.click('#langRequestNote'); await page.keyboard.press('Escape'); },
    async () => { await page.keyboard.press('Escape'); },
    async () => { await page.click('#btnLangRequestClose'); },
  ]) {
    await page.click('#btnLangRequestStart');
    assert.equal(await boxOpen(page), true);
    await close();
    assert.equal(await boxOpen(page), false);
  }
});

test('after 51 requests the store keeps the last 50', async () => {
  const page = await startScreen();
  const kept = await page.evaluate(async () => {
    const { persistLangRequest } = await import('/reader/i18n/lang-request-box.js');
    for (let i = 1; i <= 51; i += 1) persistLangRequest({ lang: `L${i}`, note: '', ui: 'en', ts: i });
    const { store } = await import('/reader/store/store.js');
    return store.data.langRequests.map((r) => r.lang);
  });
  assert.equal(kept.length, 50);
  assert.deepEqual([kept[0], kept[49]], ['L2', 'L51']);
});

test('support: a new window in a plain browser, the host opener inside the host, the window if it fails', async () => {
  const plain = await startScreen();
  const popup = plain.context().waitForEvent('page');
  await plain.click('#btnSupportStart');
  const tip = await popup;
  await tip.waitForLoadState();
  assert.equal(tip.url(), SUPPORT_URL);
  assert.equal(await tip.evaluate(() => window.opener), null);

  const hosted = await startScreen({ hosted: true });
  let opened = 0;
  hosted.context().on('page', () => { opened += 1; });
  await hosted.click('#btnSupportStart');
  await hosted.waitForFunction((url) => window.__fakeBridge.calls.some((c) => c.op === 'opener:open_url' && c.args.url === url), SUPPORT_URL);
  assert.equal(opened, 0);

  const failing = await startScreen({
    hosted: true,
    init: () => { window.__LEAFMERE__.opener.openUrl = () => Promise.reject('no browser'); },
  });
  const fallback = failing.context().waitForEvent('page');
  await failing.click('#btnSupportStart');
  assert.equal((await fallback).url(), SUPPORT_URL);
  assert.ok(failing.logs.some((log) => log.type === 'error' && log.text.startsWith('open support url failed')));
});

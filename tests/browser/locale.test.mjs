// Choosing the start language in a plain browser (stored choice, system languages, the geo
// lookup against a local server, its time limit) and switching it with the selector.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { fixture, launch, openApp, pageProblems } from './harness.mjs';
import { GEO_TRACE_URL } from '../../ui/addresses.js';

const STORE_KEY = 'tovaro:store';

// The stand-in trace service: answers what the running test sets, or holds the request.
let geoReply = null; // a body, or null to hold the request until the server closes
let geoRequests = 0;
const held = new Set();
const geoServer = createServer((req, res) => {
  geoRequests += 1;
  if (geoReply === null) {
    held.add(res);
    return;
  }
  res.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' }).end(geoReply);
});

let session;
let geoUrl;
before(async () => {
  session = await launch();
  await new Promise((resolve) => geoServer.listen(0, '127.0.0.1', resolve));
  geoUrl = `http://127.0.0.1:${geoServer.address().port}/cdn-cgi/trace`;
});
after(async () => {
  for (const res of held) res.destroy();
  geoServer.closeAllConnections();
  await new Promise((resolve) => geoServer.close(resolve));
  await session?.close();
});

/**
 * A page whose system languages are `languages`, with `stored` as the store's content, whose
 * geo lookup is answered by the local server: the route asks it in the page's stead (a redirect
 * to it would leave the address the page's content policy allows).
 */
async function pageWith({ languages = ['en-US'], stored = null } = {}) {
  geoRequests = 0;
  const page = await session.newPage();
  await page.addInitScript(([langs, key, data]) => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => Object.freeze([...langs]) });
    Object.defineProperty(Navigator.prototype, 'language', { get: () => langs[0] ?? '' });
    // Only the first load of the page gets the stored content; later loads keep what it saved.
    if (data && !sessionStorage.getItem('seeded')) {
      localStorage.setItem(key, data);
      sessionStorage.setItem('seeded', '1');
    }
  }, [languages, STORE_KEY, stored && JSON.stringify(stored)]);
  await page.route(GEO_TRACE_URL, async (route) => {
    try {
      await route.fulfill({ response: await route.fetch({ url: geoUrl }) });
    } catch {
      // a held request ends with the server, after the page has given up on it
    }
  });
  return page;
}

const root = (page) => page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]);
const storedLocale = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? '{}').settings?.locale ?? null, STORE_KEY);

test('system languages: the first we offer, without asking the network', async () => {
  const cases = [
    [['de-DE', 'fr-FR'], ['fr', 'ltr']],
    [['zh-TW'], ['zh-CN', 'ltr']],
    [['pt-PT'], ['pt-BR', 'ltr']],
  ];
  for (const [languages, want] of cases) {
    const page = await pageWith({ languages });
    assert.equal(await openApp(page, session), 'done');
    assert.deepEqual(await root(page), want, languages.join());
    assert.equal(geoRequests, 0);
    assert.equal(await storedLocale(page), null, 'a detected language is not stored');
  }
});

test('a stored choice is used without detection; a stored id we do not offer is ignored', async () => {
  const ur = await pageWith({ languages: ['fr-FR'], stored: { settings: { locale: 'ur' } } });
  assert.equal(await openApp(ur, session), 'done');
  assert.deepEqual(await root(ur), ['ur', 'rtl']);
  assert.equal(await ur.inputValue('#langSelect'), 'ur');

  const de = await pageWith({ languages: ['fr-FR'], stored: { settings: { locale: 'de' } } });
  assert.equal(await openApp(de, session), 'done');
  assert.deepEqual(await root(de), ['fr', 'ltr']);
  assert.equal(await de.inputValue('#langSelect'), 'fr');
});

test('geo lookup: the country the trace service reports, English for a country we do not map', async () => {
  const cases = [
    ['fl=1\nip=192.0.2.1\nloc=BR\ntls=TLSv1.3\n', ['pt-BR', 'ltr']],
    ['ip=192.0.2.1\nloc=EG\n', ['ar', 'rtl']],
    ['ip=192.0.2.1\nloc=AT\n', ['en', 'ltr']],
  ];
  for (const [reply, want] of cases) {
    geoReply = reply;
    const page = await pageWith({ languages: ['de-DE'] });
    assert.equal(await openApp(page, session), 'done');
    assert.deepEqual(await root(page), want, reply);
    assert.equal(geoRequests, 1);
    assert.deepEqual(pageProblems(page), []);
  }
});

test('geo lookup that never answers: boot gives up on it and starts in English', async () => {
  geoReply = null;
  const page = await pageWith({ languages: ['de-DE'] });
  assert.equal(await openApp(page, session), 'done');
  assert.deepEqual(await root(page), ['en', 'ltr']);
  assert.equal(await page.textContent('#btnStartOpen'), 'Open PDF');
  // The request was made and is still held by the server: boot ended on the time limit.
  assert.equal(geoRequests, 1);
  assert.equal(held.size, 1);
});

test('choosing Arabic while reading: right to left, stored, jump box without focus, Arabic next time', async () => {
  const page = await pageWith({ languages: ['en-US'] });
  assert.equal(await openApp(page, session, `?file=${fixture('pages-12.pdf')}`), 'done');
  await page.waitForSelector('#pageHost > canvas.page-layer.base');
  const names = await page.locator('#langSelect option').allTextContents();
  assert.deepEqual(names, ['English', '简体中文', 'हिन्दी', 'Español', 'العربية', 'বাংলা', 'Français', 'Русский', 'Português', 'اردو']);

  await page.focus('#stage');
  await page.selectOption('#langSelect', 'ar');
  await page.waitForFunction(() => document.documentElement.dir === 'rtl');
  const tables = await page.evaluate(async () => (await fetch('/locales/ar.json')).json());
  assert.equal(await page.textContent('#btnOpen'), tables.btnOpen);
  assert.equal(await page.inputValue('#langSelect'), 'ar');
  // The jump box shows the page count in Arabic; the focus has not moved into it.
  assert.equal(await page.evaluate(() => document.getElementById('jumpBox').classList.contains('closed')), false);
  assert.equal(await page.textContent('#jumpTotal'), tables.jumpTotal.replace('{n}', '12'));
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'jumpInput');
  // The outline panel now lies along the right edge.
  await page.evaluate(() => document.getElementById('outlinePanel').classList.remove('closed'));
  await page.waitForFunction(() => document.getAnimations().length === 0);
  const panel = await page.evaluate(() => document.getElementById('outlinePanel').getBoundingClientRect().right);
  assert.equal(panel, 1100);

  await page.waitForFunction((key) => JSON.parse(localStorage.getItem(key) ?? '{}').settings?.locale === 'ar', STORE_KEY);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.boot === 'done');
  assert.deepEqual(await root(page), ['ar', 'rtl']);
  assert.equal(await page.inputValue('#langSelect'), 'ar');
  assert.equal(geoRequests, 0);
});

// The recent documents inside the host, against a fake bridge: the grid of cards, lazy
// thumbnails, a card whose file is gone, a document joining the list when opened; and the
// section staying closed in a plain browser.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, rgb } from 'pdf-lib';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openApp, pageProblems, waitForConsole, FIXTURES_ROOT } from './harness.mjs';
import { installFakeBridge } from './fake-bridge.mjs';

const PNG_1x1 = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';
const MIB = 1048576;

let session;
const docs = new Map();

async function onePage(width, height) {
  const doc = await PDFDocument.create();
  const page = doc.addPage([width, height]);
  page.drawRectangle({ x: 0, y: 0, width: width / 2, height: height / 2, color: rgb(0.1, 0.2, 0.7) });
  return Buffer.from(await doc.save());
}

before(async () => {
  session = await launch();
  docs.set('/docs/a4.pdf', await onePage(595, 842));
  docs.set('/docs/small.pdf', await onePage(70, 100));
  docs.set('/docs/locked.pdf', readFileSync(join(FIXTURES_ROOT, 'encrypted-user.pdf')));
  docs.set('/docs/locked-since.pdf', readFileSync(join(FIXTURES_ROOT, 'encrypted-rc4.pdf')));
});
after(async () => { await session?.close(); });

/**
 * A hosted page whose "files" under /docs/ are served from memory (the fake bridge reads a path
 * by fetching it). `hits` lists every path the page or the fake host fetched.
 */
async function hostedPage(recents, settings = {}) {
  const page = await session.newPage();
  page.hits = [];
  await page.route('**/docs/**', (route) => {
    const url = new URL(route.request().url());
    page.hits.push(url.pathname + url.search);
    const body = docs.get(url.pathname);
    return body ? route.fulfill({ status: 200, contentType: 'application/pdf', body }) : route.fulfill({ status: 404 });
  });
  const data = JSON.stringify({ progress: {}, recents, settings, migrated: true });
  await installFakeBridge(page, { data });
  assert.equal(await openApp(page, session), 'done');
  return page;
}

const cards = (page) => page.evaluate(() => [...document.querySelectorAll('#recentList > .recent-card')].map((card) => {
  const thumb = card.querySelector('.recent-thumb');
  return {
    type: card.type,
    title: card.title,
    name: card.querySelector('.recent-name')?.textContent,
    thumb: thumb.tagName === 'IMG' ? { src: thumb.src, alt: thumb.alt, loading: thumb.loading } : thumb.textContent,
    placeholder: thumb.classList.contains('recent-thumb-placeholder'),
  };
}));

/** The natural size of an image data URL. */
const imageSize = (page, src) => page.evaluate(async (url) => {
  const img = new Image();
  img.src = url;
  await img.decode();
  return [img.naturalWidth, img.naturalHeight];
}, src);

/** The last store text the page sent to save_data, parsed. */
const lastSaved = (page) => page.evaluate(() => JSON.parse(window.__fakeBridge.saved.at(-1) ?? 'null'));
const calls = (page, op) => page.evaluate((name) => window.__fakeBridge.calls.filter((c) => c.op === name), op);

test('fifteen records show twelve cards; thumbnails are made lazily for the shown ones only', async () => {
  const recents = [
    { path: '/docs/a4.pdf', name: 'a4.pdf', ts: 15 }, // no size yet: learned first
    { path: '/docs/small.pdf', name: 'small.pdf', ts: 14, size: docs.get('/docs/small.pdf').length },
    { path: '/docs/gone.pdf', name: 'gone.pdf', ts: 13 },
    { path: '/docs/huge.pdf', name: 'huge.pdf', ts: 12, size: 100 * MIB },
    ...Array.from({ length: 8 }, (_, i) => ({ path: `/books/kept-${i}.pdf`, name: `kept-${i}.pdf`, ts: 11 - i, thumb: PNG_1x1 })),
    ...Array.from({ length: 3 }, (_, i) => ({ path: `/docs/a4.pdf?beyond=${i}`, name: `beyond-${i}.pdf`, ts: 2 - i })),
  ];
  const page = await hostedPage(recents);

  assert.equal(await page.evaluate(() => document.getElementById('recentBox').classList.contains('closed')), false);
  await page.waitForFunction(() => document.querySelectorAll('#recentList img.recent-thumb').length === 10);
  await waitForConsole(page, 'recent thumb load failed');
  const shown = await cards(page);
  assert.equal(shown.length, 12);
  assert.deepEqual(shown.map((c) => c.title), recents.slice(0, 12).map((r) => r.path), 'most recent first, full path as tooltip');
  assert.deepEqual(shown.map((c) => c.name), recents.slice(0, 12).map((r) => r.name));
  assert.ok(shown.every((c) => c.type === 'button'));
  // The file that is gone and the one above 80 MiB keep their placeholder, without a message.
  assert.deepEqual(shown.slice(2, 4).map((c) => [c.thumb, c.placeholder]), [['PDF', true], ['PDF', true]]);
  assert.equal(await page.evaluate(() => document.getElementById('toast').classList.contains('fade-out')), true);
  assert.deepEqual(shown[4].thumb, { src: PNG_1x1, alt: '', loading: 'lazy' });

  assert.deepEqual(await imageSize(page, shown[0].thumb.src), [140, 199]);
  assert.deepEqual(await imageSize(page, shown[1].thumb.src), [70, 100], 'a small page is never enlarged');
  assert.match(shown[0].thumb.src, /^data:image\/jpeg;base64,/);

  // Stored with the size learned on the way; the failed and the skipped records are untouched.
  await page.waitForFunction(() => {
    const last = JSON.parse(window.__fakeBridge.saved.at(-1) ?? '{}');
    return last.recents?.[0]?.thumb && last.recents?.[1]?.thumb;
  });
  const saved = await lastSaved(page);
  assert.equal(saved.recents.length, 15);
  assert.equal(saved.recents[0].size, docs.get('/docs/a4.pdf').length);
  assert.deepEqual(saved.recents[2], recents[2]);
  assert.deepEqual(saved.recents[3], recents[3]);
  assert.deepEqual((await calls(page, 'pdf_file_size')).map((c) => c.args.path), ['/docs/a4.pdf', '/docs/gone.pdf']);
  // Records 13 to 15 are neither shown nor read; the large file is never read either.
  assert.ok(!page.hits.some((p) => p.includes('beyond') || p.includes('huge')), `fetched: ${page.hits}`);
  // The browser's own line for the fake host's 404 is the only complaint.
  assert.deepEqual(pageProblems(page).filter((p) => !p.includes('404')), []);
});

test('a card whose file is gone says so on click and disappears; an opened document joins the front', async () => {
  const page = await hostedPage([
    { path: '/docs/gone.pdf', name: 'gone.pdf', ts: 2, thumb: PNG_1x1 },
    { path: '/docs/a4.pdf', name: 'a4.pdf', ts: 1, thumb: PNG_1x1 },
  ]);
  await page.click('.recent-card[title="/docs/gone.pdf"]');
  await page.waitForFunction(() => document.getElementById('toast').textContent === 'Cannot open gone.pdf: missing or unreadable');
  await page.waitForFunction(() => document.querySelectorAll('#recentList > .recent-card').length === 1);
  assert.equal((await cards(page))[0].title, '/docs/a4.pdf');

  // A document opened by path goes to the front with a new thumbnail, written at once.
  await page.evaluate(() => { window.__fakeBridge.saved.length = 0; });
  const t0 = Date.now();
  await page.evaluate(() => window.__fakeBridge.dispatch('open-pdf', '/docs/small.pdf'));
  await page.waitForFunction(() => window.__fakeBridge.saved.some((s) => JSON.parse(s).recents[0]?.path === '/docs/small.pdf'));
  const saved = await lastSaved(page);
  assert.deepEqual(saved.recents.map((r) => r.path), ['/docs/small.pdf', '/docs/a4.pdf']);
  const [front] = saved.recents;
  assert.equal(front.name, 'small.pdf');
  assert.equal(front.size, docs.get('/docs/small.pdf').length);
  assert.ok(front.ts >= t0 - 5000);
  assert.deepEqual(await imageSize(page, front.thumb), [70, 100]);

  // Reopening the card's document by its card moves it to the front again.
  await page.evaluate(() => document.querySelector('.recent-card[title="/docs/a4.pdf"]').click());
  await page.waitForFunction(() => JSON.parse(window.__fakeBridge.saved.at(-1)).recents[0].path === '/docs/a4.pdf');
  assert.deepEqual(await imageSize(page, (await lastSaved(page)).recents[0].thumb), [140, 199]);
});

test('a locked document keeps no picture: its card shows the lock, and one found locked later loses its try', async () => {
  const page = await hostedPage([
    // Listed before it was locked: its lazy thumbnail finds the lock instead of a page.
    { path: '/docs/locked-since.pdf', name: 'locked-since.pdf', ts: 2 },
    { path: '/docs/a4.pdf', name: 'a4.pdf', ts: 1, thumb: PNG_1x1 },
  ]);
  await page.waitForFunction(() => JSON.parse(window.__fakeBridge.saved.at(-1) ?? '{}').recents?.[0]?.locked === true);
  assert.deepEqual((await lastSaved(page)).recents[0], { path: '/docs/locked-since.pdf', name: 'locked-since.pdf', ts: 2, size: docs.get('/docs/locked-since.pdf').length, locked: true });
  const reads = () => page.hits.filter((p) => p === '/docs/locked-since.pdf').length;
  const readsWhenFound = reads();

  await page.evaluate(() => window.__fakeBridge.dispatch('open-pdf', '/docs/locked.pdf'));
  await page.waitForFunction(() => !document.getElementById('passwordBox').classList.contains('closed'));
  await page.keyboard.type('secret');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => JSON.parse(window.__fakeBridge.saved.at(-1) ?? '{}').recents?.[0]?.path === '/docs/locked.pdf');
  const saved = await lastSaved(page);
  assert.deepEqual(saved.recents[0], { path: '/docs/locked.pdf', name: 'locked.pdf', ts: saved.recents[0].ts, size: docs.get('/docs/locked.pdf').length, locked: true });
  assert.equal(saved.progress['locked.pdf|' + docs.get('/docs/locked.pdf').length]?.page, 1, 'progress under the usual key');
  // Nothing of the password went to the host: neither in a command nor in the data.
  const sent = await page.evaluate(() => JSON.stringify([window.__fakeBridge.calls, window.__fakeBridge.saved]));
  assert.ok(!sent.includes('secret'), 'no password sent to the host');

  await page.evaluate(async () => (await import('/reader/open/home.js')).goHome());
  await page.waitForFunction(() => document.querySelectorAll('#recentList > .recent-card').length === 3);
  const shown = await cards(page);
  assert.deepEqual(shown.map((c) => [c.title, c.placeholder]), [['/docs/locked.pdf', true], ['/docs/locked-since.pdf', true], ['/docs/a4.pdf', false]]);
  const locks = await page.evaluate(() => [...document.querySelectorAll('.recent-card')].map((card) => {
    const lock = card.querySelector('.recent-thumb-placeholder .recent-lock');
    return lock && { label: lock.getAttribute('aria-label'), width: lock.getBoundingClientRect().width };
  }));
  assert.deepEqual(locks, [{ label: 'Protected by a password', width: 12 }, { label: 'Protected by a password', width: 12 }, null]);
  // Renderings since have not tried again for a picture of a document known to be locked.
  assert.equal(reads(), readsWhenFound);
  assert.deepEqual(pageProblems(page), []);
});

test('under a right-to-left language each name reads in its own direction, its beginning in view', async () => {
  const latin = 'Book 1 with a fairly long title that cannot fit under its card.pdf';
  const arabic = 'كتاب طويل العنوان جدا لا يتسع تحت بطاقته.pdf';
  const page = await hostedPage([
    { path: '/books/latin.pdf', name: latin, ts: 2, thumb: PNG_1x1 },
    { path: '/books/arabic.pdf', name: arabic, ts: 1, thumb: PNG_1x1 },
  ], { locale: 'ar' });
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
  const names = await page.evaluate(() => [...document.querySelectorAll('#recentList .recent-name')].map((el) => ({
    text: el.textContent, direction: getComputedStyle(el).direction, cut: el.scrollWidth > el.clientWidth,
  })));
  // A Latin name under the right-to-left page keeps its start and loses its end to the ellipsis.
  assert.deepEqual(names, [{ text: latin, direction: 'ltr', cut: true }, { text: arabic, direction: 'rtl', cut: true }]);
});

test('a recent list that is not a list renders empty; in a plain browser the section never shows', async () => {
  const page = await session.newPage();
  await installFakeBridge(page, { data: JSON.stringify({ progress: {}, recents: { '/a.pdf': {} }, settings: {}, migrated: true }) });
  assert.equal(await openApp(page, session), 'done');
  assert.deepEqual(await page.evaluate(() => [
    document.getElementById('recentBox').classList.contains('closed'),
    document.getElementById('recentList').children.length,
  ]), [true, 0]);

  const plain = await session.newPage();
  await plain.addInitScript(() => localStorage.setItem('tovaro:store', JSON.stringify({
    progress: {}, recents: [{ path: '/docs/a4.pdf', name: 'a4.pdf', ts: 1 }], settings: {}, migrated: true,
  })));
  assert.equal(await openApp(plain, session), 'done');
  assert.deepEqual(await plain.evaluate(() => [
    document.getElementById('recentBox').classList.contains('closed'),
    document.getElementById('recentList').children.length,
  ]), [true, 0]);
});

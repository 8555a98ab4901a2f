// The catalogue writing into real markup: the four marker attributes, the document title,
// the root's language tag and direction, and a real table request that fails.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './harness.mjs';

let session;
let page;
before(async () => {
  session = await launch();
  page = await session.newPage();
  // Any page of the server gives the origin the modules and tables are served from.
  await page.goto(session.url('/i18n-test-page'));
  await page.setContent(`<!doctype html>
    <html lang="zh-CN"><head><title>before</title></head><body>
      <h1 id="name" data-i18n="appName">Leafmere</h1>
      <button id="open" data-i18n="btnOpen" data-i18n-title="btnOpenTitle">打开</button>
      <select id="lang" data-i18n="langLabel" data-i18n-attr="aria-label"><option>English</option></select>
      <input id="jump" data-i18n="jumpPlaceholder" data-i18n-attr="placeholder">
      <p id="hint" data-i18n-html="bookmarkHintHtml"></p>
      <button id="rotate" data-i18n-title="btnRotateTitle">竖屏</button>
      <span id="sheet" data-i18n="hintOverlayTitle"></span>
      <div id="later"></div>
    </body></html>`);
  await page.evaluate(async () => { window.i18n = await import('/i18n.js'); });
});
after(async () => { await session?.close(); });

const snapshot = () => page.evaluate(() => {
  const $ = (id) => document.getElementById(id);
  return {
    lang: document.documentElement.getAttribute('lang'),
    dir: document.documentElement.getAttribute('dir'),
    title: document.title,
    open: [$('open').textContent, $('open').title],
    select: [$('lang').getAttribute('aria-label'), $('lang').options.length, $('lang').textContent.trim()],
    jump: [$('jump').placeholder, $('jump').value],
    hint: [$('hint').querySelector('b')?.textContent, $('hint').textContent],
    rotate: [$('rotate').textContent, $('rotate').title],
    sheet: $('sheet').textContent,
  };
});

test('a switch writes texts, attributes, markup, tooltips and the title into the marked elements', async () => {
  assert.equal(await page.evaluate(() => window.i18n.setLocale('fr')), 'fr');
  assert.deepEqual(await snapshot(), {
    lang: 'fr',
    dir: 'ltr',
    title: 'Leafmere',
    open: ['Ouvrir', 'Ouvrir un PDF (Ctrl+O)'],
    // data-i18n-attr: the attribute takes the text, the options stay.
    select: ['Langue', 1, 'English'],
    jump: ['Page', ''],
    hint: ['B', 'Appuyez sur B pendant la lecture pour ajouter / retirer un signet'],
    // A tooltip alone leaves the label that code sets.
    rotate: ['竖屏', 'Mode portrait (R)'],
    sheet: 'Raccourcis clavier',
  });
});

test('language tag and direction follow the locale, right-to-left for Arabic and Urdu only', async () => {
  const cases = [['ar', 'ar', 'rtl'], ['zh', 'zh-CN', 'ltr'], ['ur', 'ur', 'rtl'], ['pt', 'pt-BR', 'ltr'], ['en', 'en', 'ltr']];
  for (const [id, lang, dir] of cases) {
    assert.equal(await page.evaluate((loc) => window.i18n.setLocale(loc, { silent: true }), id), id);
    const state = await snapshot();
    assert.deepEqual([state.lang, state.dir], [lang, dir], id);
  }
  assert.equal((await snapshot()).open[0], 'Open');
});

test('applyI18n over a subtree touches only that subtree', async () => {
  await page.evaluate(() => window.i18n.setLocale('es', { silent: true }));
  const texts = await page.evaluate(() => {
    document.getElementById('later').innerHTML = '<b data-i18n="btnClose">x</b>';
    document.getElementById('open').textContent = 'changed';
    window.i18n.applyI18n(document.getElementById('later'));
    return [document.querySelector('#later b').textContent, document.getElementById('open').textContent];
  });
  assert.deepEqual(texts, ['Cerrar', 'changed']);
});

test('a table the server cannot give puts English in force', async () => {
  await page.route('**/locales/ru.json', (route) => route.fulfill({ status: 404, body: 'gone' }));
  assert.equal(await page.evaluate(() => window.i18n.setLocale('ru')), 'en');
  const state = await snapshot();
  assert.deepEqual([state.lang, state.open[0]], ['en', 'Open']);
});

// The catalogue's lookup and language switching, against the real tables with fetch
// replaced by a reader of ui/locales that can be told to fail. The catalogue keeps module
// state, so the tests run in order and each puts in force the language it needs.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { lookupText, formatMessage } from '../../ui/i18n-lookup.js';
import { t, getLocale, setLocale, loadStrings } from '../../ui/i18n.js';

// id → 'missing' (404), 'network' (fetch rejects) or a body to answer instead of the file.
let broken = {};
const requested = [];
globalThis.fetch = async (url) => {
  const href = String(url);
  requested.push(href.slice(href.lastIndexOf('/') + 1));
  const id = /\/locales\/(\w+)\.json$/.exec(href)?.[1];
  const fault = broken[id];
  if (fault === 'network') throw new TypeError('Failed to fetch');
  if (fault === 'missing') return new Response('not found', { status: 404 });
  if (typeof fault === 'string') return new Response(fault, { status: 200 });
  return new Response(await readFile(fileURLToPath(url)), { status: 200 });
};
const quiet = console.warn;
console.warn = () => {};
console.error = () => {};

beforeEach(() => {
  broken = {};
  requested.length = 0;
});

test('before any table is in force, t answers the bare key', () => {
  assert.equal(getLocale(), 'en');
  assert.equal(t('btnOpen'), 'btnOpen');
  assert.equal(t('pageLabel', { n: 3 }), 'pageLabel');
});

test('lookup: current table, then fallback (also for null), then the key; no inherited members', () => {
  const table = { a: 'A', nulled: null, zero: 0 };
  const fallback = { a: 'fallback A', nulled: 'from fallback', onlyFallback: 'F' };
  const cases = [
    ['a', 'A'],
    ['nulled', 'from fallback'],
    ['onlyFallback', 'F'],
    ['zero', '0'],
    ['nowhere', 'nowhere'],
    ['constructor', 'constructor'],
    ['toString', 'toString'],
  ];
  for (const [key, want] of cases) assert.equal(lookupText(table, fallback, key), want, key);
});

test('placeholders: every occurrence, in params order, values inserted literally', () => {
  const cases = [
    ['Page {n}', undefined, 'Page {n}'],
    ['Page {n}', { n: 12 }, 'Page 12'],
    ['{n} of {n}', { n: 2 }, '2 of 2'],
    ['Zoom {pct}%', { pct: 1.25 }, 'Zoom 1.25%'],
    ['Cannot open {name}', { name: 'a$&b $1 $$ {x}.pdf' }, 'Cannot open a$&b $1 $$ {x}.pdf'],
    ['{a}', { a: '{b}', b: 'X' }, 'X'], // a later pair reaches text an earlier one inserted
    ['{a}', { b: 'X', a: '{b}' }, '{b}'], // but not the other way round
    ['{zone} · {key}', { zone: 'Top' }, 'Top · {key}'], // no value: placeholder stays
    ['{zone} · {key}', { zone: 'Top', key: undefined }, 'Top · {key}'],
  ];
  for (const [text, params, want] of cases) assert.equal(formatMessage(text, params), want, text);
});

test('English in force: texts and placeholders of the real table', async () => {
  assert.equal(await setLocale('en', { silent: true }), 'en');
  assert.equal(t('pageLabel'), 'Page {n}');
  assert.equal(t('pageLabel', { n: 12 }), 'Page 12');
  assert.equal(t('zoomLabel', { pct: 150 }), 'Zoom 150%');
  assert.equal(t('openFailed', { name: '{x} $& notes.pdf' }), 'Cannot open {x} $& notes.pdf: missing or unreadable');
  assert.equal(t('noSuchKey'), 'noSuchKey');
  // English needs no fallback: one request.
  assert.deepEqual(requested, ['en.json']);
});

// Every shipped table carries every key; a table served without some still shows them in English.
const PARTIAL_FR = JSON.stringify({ btnOpen: 'Ouvrir' });

test('another language: its own texts, English for the keys it leaves out', async () => {
  assert.equal(await setLocale('fr', { silent: true }), 'fr');
  assert.equal(getLocale(), 'fr');
  assert.deepEqual(requested, ['en.json', 'fr.json']);
  assert.equal(t('btnOpen'), 'Ouvrir');
  assert.equal(t('hintOverlayTitle'), 'Raccourcis clavier');
  broken = { fr: PARTIAL_FR };
  assert.equal(await setLocale('fr', { silent: true }), 'fr');
  assert.equal(t('btnOpen'), 'Ouvrir');
  assert.equal(t('hintOverlayTitle'), 'Shortcuts');
  assert.equal(await setLocale('zh', { silent: true }), 'zh');
  assert.equal(t('zoomLabel', { pct: 150 }), '缩放 150%');
});

test('an id outside the list puts English in force', async () => {
  for (const id of ['de', '', undefined, 'EN', '__proto__']) {
    await setLocale('zh', { silent: true });
    assert.equal(await setLocale(id, { silent: true }), 'en', String(id));
    assert.equal(getLocale(), 'en');
    assert.equal(t('btnOpen'), 'Open');
  }
});

test('a table that will not load or parse gives English', async () => {
  const faults = ['missing', 'network', '{"btnOpen": "Ouv', 'null', '["Ouvrir"]', '"Ouvrir"'];
  for (const fault of faults) {
    await setLocale('zh', { silent: true });
    broken = { fr: fault };
    assert.equal(await setLocale('fr'), 'en', fault);
    assert.equal(getLocale(), 'en');
    assert.equal(t('btnOpen'), 'Open');
  }
});

test('loadStrings names the locale when the response fails, and the parse error when the body is bad', async () => {
  broken = { ru: 'missing' };
  await assert.rejects(loadStrings('ru'), { message: 'locale ru' });
  broken = { ru: '{oops' };
  await assert.rejects(loadStrings('ru'), SyntaxError);
});

test('without English: setLocale fails and leaves the catalogue as it was', async () => {
  await setLocale('zh', { silent: true });
  for (const target of ['en', 'fr', 'de']) {
    broken = { en: 'missing', fr: 'missing' };
    await assert.rejects(setLocale(target), { message: 'i18n: en.json missing' }, target);
    assert.equal(getLocale(), 'zh');
    assert.equal(t('btnOpen'), '打开');
  }
  // Nor does the failure strip a partial table of the English behind it.
  broken = { fr: PARTIAL_FR };
  await setLocale('fr', { silent: true });
  broken = { en: 'missing' };
  await assert.rejects(setLocale('en'), { message: 'i18n: en.json missing' });
  assert.equal(getLocale(), 'fr');
  assert.equal(t('hintOverlayTitle'), 'Shortcuts');
});

test('a failed English fallback keeps the previous fallback texts', async () => {
  await setLocale('fr', { silent: true }); // English fallback now loaded
  broken = { en: 'network', es: JSON.stringify({ btnOpen: 'Abrir' }) };
  assert.equal(await setLocale('es', { silent: true }), 'es');
  assert.equal(t('btnOpen'), 'Abrir');
  assert.equal(t('hintOverlayTitle'), 'Shortcuts');
  console.warn = quiet;
});

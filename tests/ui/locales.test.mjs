// The ten message tables: what each must carry, and that a translation keeps what code and
// markup rely on (placeholders, markup, the request address, the size limit).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { LOCALE_IDS } from '../../ui/i18n-lookup.js';

const tables = Object.fromEntries(
  LOCALE_IDS.map((id) => [id, JSON.parse(readFileSync(new URL(`../../ui/locales/${id}.json`, import.meta.url), 'utf8'))]),
);
const en = tables.en;
const OTHERS = LOCALE_IDS.filter((id) => id !== 'en');
const TRANSLATED = OTHERS.filter((id) => id !== 'zh');

const placeholders = (text) => [...new Set([...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]))].sort();
// Whole tags with their attributes, in order: a translation moves words, not markup.
const tags = (text) => [...text.matchAll(/<\/?[A-Za-z][^>]*>/g)].map((m) => m[0]);

test('key sets: every table carries exactly the 157 keys of the English one, in its order', () => {
  assert.equal(Object.keys(en).length, 157);
  for (const id of OTHERS) {
    const keys = Object.keys(tables[id]);
    assert.deepEqual(keys.filter((key) => !(key in en)), [], `${id}: keys English lacks`);
    assert.deepEqual(Object.keys(en).filter((key) => !keys.includes(key)), [], `${id}: keys left to English`);
    assert.deepEqual(keys, Object.keys(en), `${id}: keys in English's order`);
  }
});

test('every table is a flat map from camelCase keys to non-empty texts', () => {
  for (const [id, table] of Object.entries(tables)) {
    for (const [key, text] of Object.entries(table)) {
      assert.match(key, /^[a-z][A-Za-z0-9]*$/, `${id}.${key}`);
      assert.equal(typeof text, 'string', `${id}.${key}`);
      assert.notEqual(text.trim(), '', `${id}.${key}`);
    }
  }
});

test('translations keep the placeholders and the markup of the English text', () => {
  for (const [id, table] of Object.entries(tables)) {
    for (const [key, text] of Object.entries(table)) {
      assert.deepEqual(placeholders(text), placeholders(en[key]), `${id}.${key}`);
      assert.deepEqual(tags(text), tags(en[key]), `${id}.${key}`);
    }
  }
});

test('product name, title and credit line are one and the same everywhere', () => {
  const credit = en.startCredit;
  assert.ok(credit.length > 0);
  for (const [id, table] of Object.entries(tables)) {
    assert.equal(table.appName, 'Leafmere', id);
    assert.equal(table.docTitle, 'Leafmere', id);
    assert.equal(table.startCredit, credit, id);
  }
});

test('the size limit named to users is the 512MB in force, nowhere the old 300MB', () => {
  for (const [id, table] of Object.entries(tables)) {
    for (const [key, text] of Object.entries(table)) assert.doesNotMatch(text, /300\s*MB/, `${id}.${key}`);
    assert.match(table.fileTooLarge, /512MB/, id);
    assert.match(table.startHint, /512MB/, id);
  }
});

test('every table names the same language-request address', () => {
  const address = /[\w.+-]+@[\w-]+(\.[\w-]+)+/.exec(en.langRequestHint)?.[0];
  assert.ok(address, 'English hint names an address');
  for (const [id, table] of Object.entries(tables)) assert.ok(table.langRequestHint.includes(address), id);
});

// Texts that stay as the English ones, each with its reason; anything else equal to English is
// an untranslated text.
const SAME_AS_ENGLISH = {
  docTitle: { ids: TRANSLATED, why: 'the product name' },
  appName: { ids: TRANSLATED, why: 'the product name' },
  startCredit: { ids: TRANSLATED, why: 'the credit line is one signature in every language' },
  zoomLabel: { ids: ['es', 'pt'], why: '"Zoom" is the word in use in Spanish and Portuguese' },
  pageLabel: { ids: ['fr'], why: '"Page" is also the French word' },
  jumpPlaceholder: { ids: ['fr'], why: '"Page" is also the French word' },
  jumpTotal: { ids: ['fr'], why: '"pages" is also the French word' },
  portrait: { ids: ['fr'], why: '"Portrait" is also the French word' },
  portraitRight: { ids: ['fr'], why: '"Portrait" is also the French word' },
  portraitLeft: { ids: ['fr'], why: '"Portrait" is also the French word' },
  hintRowRotateShort: { ids: ['fr'], why: '"Portrait" is also the French word' },
};

test('the eight translated tables leave no English text behind', () => {
  for (const id of TRANSLATED) {
    const same = Object.keys(en).filter((key) => tables[id][key] === en[key]);
    const meant = Object.keys(SAME_AS_ENGLISH).filter((key) => SAME_AS_ENGLISH[key].ids.includes(id));
    assert.deepEqual(same.sort(), meant.sort(), id);
  }
});

test('a key cap in words comes from the catalogue; the rest are printed as on the keys', () => {
  const page = readFileSync(new URL('../../ui/index.html', import.meta.url), 'utf8').replace(/<!--[\s\S]*?-->/g, '');
  const caps = [...page.matchAll(/<kbd([^>]*)>([^<]*)<\/kbd>/g)].map(([, attrs, text]) => ({ attrs, text }));
  assert.ok(caps.length > 20);
  const worded = caps.filter(({ attrs }) => /data-i18n="/.test(attrs));
  assert.deepEqual(worded.map(({ attrs }) => /data-i18n="(\w+)"/.exec(attrs)[1]), ['keySpace']);
  for (const { attrs, text } of caps.filter((cap) => !worded.includes(cap))) {
    // Letters, digits, arrows, "×2": the same on every keyboard the reader speaks to.
    assert.match(text, /^[A-Za-z0-9+←→↑↓×]+$/, `<kbd${attrs}>${text}`);
  }
});

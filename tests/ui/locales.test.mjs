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
const FULL = ['en', 'zh'];
const PARTIAL = LOCALE_IDS.filter((id) => !FULL.includes(id));

// Shortcut hints, display switching, support, the full-screen exit toast and the scanned-spread
// texts stay English in the partial tables.
const ENGLISH_ONLY = [
  'btnSupport', 'btnSupportTitle', 'supportNote', 'btnMonitorTitle', 'monitorGoPrimary',
  'monitorGoSecondary', 'hintPrevTitle', 'hintNextTitle', 'hintOverlayTitle', 'hintRowTurn',
  'hintRowBookmark', 'hintRowSpread', 'hintRowRotate', 'hintRowZoom', 'hintRowJump',
  'hintRowMonitor', 'hintRowPaper', 'hintRowFullscreen', 'hintRowEsc', 'hintOverlayFoot', 'hintClickLeft',
  'hintClickRight', 'hintEscFullscreen', 'hintEscHome', 'hintRowBookmarkShort',
  'hintRowRotateShort', 'hintSpaceAll', 'hintRowSpreadShort', 'exitedFullscreen',
  'preSpreadDetected', 'preSpreadNoSpread', 'preSpreadBtnTitle', 'monitorMovedPrimary',
  'monitorMovedSecondary', 'monitorSecondaryMissing', 'monitorPrimaryMissing',
  'monitorMoveFailed', 'monitorDesktopOnly',
];

const placeholders = (text) => [...new Set([...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]))].sort();
const tags = (text) => [...text.matchAll(/<\/?\w+>/g)].map((m) => m[0]);

test('key sets: English and Chinese carry all 122, the other eight exactly the 84 they translate', () => {
  assert.equal(Object.keys(en).length, 122);
  assert.deepEqual(Object.keys(tables.zh).sort(), Object.keys(en).sort());
  assert.equal(ENGLISH_ONLY.length, 38);
  assert.ok(ENGLISH_ONLY.every((key) => key in en));
  const partial = Object.keys(en).filter((key) => !ENGLISH_ONLY.includes(key)).sort();
  assert.equal(partial.length, 84);
  for (const id of PARTIAL) assert.deepEqual(Object.keys(tables[id]).sort(), partial, id);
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

test('the partial tables are translations, not copies of the English', () => {
  const shared = ['appName', 'docTitle', 'startCredit'];
  for (const id of PARTIAL) {
    const same = Object.keys(tables[id]).filter((key) => !shared.includes(key) && tables[id][key] === en[key]);
    // A few short labels are spelt alike in some languages ("Page {n}", "Zoom {pct}%", French "Portrait").
    assert.ok(same.length <= 8, `${id} repeats English in ${same.join(', ')}`);
  }
});

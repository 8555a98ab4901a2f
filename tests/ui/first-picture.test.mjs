// The host writes the first picture's language and paper before the page's scripts run
// (host/app/first_picture.cpp); its tables must say what the page's own say.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { LOCALE_TAGS, RTL } from '../../ui/i18n-lookup.js';

const HOST = readFileSync(new URL('../../host/app/first_picture.cpp', import.meta.url), 'utf8');
const CSS = readFileSync(new URL('../../ui/styles.css', import.meta.url), 'utf8');

test('the host tags each language as the catalogue does, and knows the same right-to-left ones', () => {
  const table = /kLocaleTags\{\{([^;]*)\}\};/.exec(HOST)[1];
  const tags = Object.fromEntries([...table.matchAll(/\{"(\w+)", "([\w-]+)"\}/g)].map((m) => [m[1], m[2]]));
  assert.deepEqual(tags, { ...LOCALE_TAGS });
  const rtl = /kRightToLeft\{([^}]*)\}/.exec(HOST)[1].match(/"(\w+)"/g).map((s) => s.slice(1, -1));
  assert.deepEqual(rtl.sort(), [...RTL].sort());
});

test("the host's paper colours are the style sheet's", () => {
  const paper = (block) => new RegExp(`${block}\\s*\\{[^}]*--paper-bg:\\s*#(\\w{6})`).exec(CSS)[1];
  const hostHex = (which) => {
    const m = new RegExp(`PaperColour\\{0x(\\w\\w), 0x(\\w\\w), 0x(\\w\\w)\\}`, 'g');
    const all = [...HOST.matchAll(m)].map((x) => x.slice(1).join(''));
    return which === 'night' ? all[0] : all[1];
  };
  assert.equal(hostHex('night'), paper(':root\\[data-paper="night"\\]'));
  assert.equal(hostHex('day'), paper(':root'));
});

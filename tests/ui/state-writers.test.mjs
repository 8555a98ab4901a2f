// Each field of the reader's shared state (ui/reader/core/state.js) is assigned by one module
// only, and ARCHITECTURE.md's ownership table names that module. A second writer is how a
// field ends up meaning different things to different parts (the reading position once had
// four); the owner's setter is the one way in.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { state } from '../../ui/reader/core/state.js';

const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const UI = join(REPO, 'ui');
const READER = join(UI, 'reader');

function modules(dir = UI) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'vendor' ? [] : modules(path);
    return entry.name.endsWith('.js') ? [path] : [];
  });
}

const ASSIGNED = [
  // state.x = …, state.x += …, state.x ??= …  (not ==, ===)
  /\bstate\s*\.\s*(\w+)\s*(?:\*\*|<<|>>>?|&&|\|\||\?\?|[-+*/%&|^])?=(?!=)/g,
  // state.x++, state.x--
  /\bstate\s*\.\s*(\w+)\s*(?:\+\+|--)/g,
  // ++state.x, --state.x, delete state.x
  /(?:\+\+|--|\bdelete\s+)\s*state\s*\.\s*(\w+)/g,
  // state['x'] = …
  /\bstate\s*\[\s*['"](\w+)['"]\s*\]\s*(?:[-+*/%&|^]|\?\?|&&|\|\|)?=(?!=)/g,
];

/** The state fields `source` assigns (comments dropped first). */
export function fieldsAssigned(source) {
  const code = source.replace(/\/\*[\s\S]*?\*\//g, '').replace(/(^|[^:\\'"`])\/\/.*$/gm, '$1');
  const found = new Set();
  for (const pattern of ASSIGNED) {
    for (const [, field] of code.matchAll(pattern)) found.add(field);
  }
  // Object.assign(state, { a, b: … }): the keys of the literal.
  for (const [, body] of code.matchAll(/Object\.assign\(\s*state\s*,\s*\{([^}]*)\}/g)) {
    for (const [, field] of body.matchAll(/(?:^|,)\s*(\w+)\s*(?=[:,]|$)/g)) found.add(field);
  }
  return found;
}

/** field → the modules (relative to ui/reader/) that assign it. */
function writers() {
  const byField = new Map();
  for (const file of modules()) {
    for (const field of fieldsAssigned(readFileSync(file, 'utf8'))) {
      if (!byField.has(field)) byField.set(field, []);
      byField.get(field).push(relative(READER, file));
    }
  }
  return byField;
}

test('the writer scan sees every form of assignment, and comparisons are none', () => {
  const source = [
    'state.a = 1; state.b += 2; state.c ??= 3; state.d++; --state.e; delete state.f;',
    "state['g'] = 1; Object.assign(state, { h: 1, i, j: x ? 1 : 2 });",
    'if (state.k === 1 || state.l == 2 || state.m !== 3 || state.n <= 4) {}',
    '// state.o = 1 in a comment',
    'other.p = 1; mystate.q = 1;',
  ].join('\n');
  assert.deepEqual([...fieldsAssigned(source)].sort(), ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j']);
});

test('every field of the shared state has one writing module, named in ARCHITECTURE.md', () => {
  const byField = writers();
  const fields = Object.keys(state);
  for (const [field, files] of byField) {
    assert.ok(fields.includes(field), `${files.join(', ')} assigns state.${field}, which core/state.js does not declare`);
    assert.equal(files.length, 1, `state.${field} is assigned in ${files.length} modules: ${files.join(', ')}; call its owner's setter instead`);
  }
  const map = readFileSync(join(REPO, 'ARCHITECTURE.md'), 'utf8');
  const table = map.slice(map.indexOf('### Who owns which state'));
  const rows = table.split('\n').filter((line) => line.startsWith('|'));
  for (const field of fields) {
    const row = rows.find((line) => line.includes(`\`${field}\``));
    assert.ok(row, `ARCHITECTURE.md's ownership table does not list state.${field}`);
    const owner = byField.get(field)?.[0];
    if (owner) assert.ok(row.includes(owner), `ARCHITECTURE.md names another owner for state.${field} than ${owner}: ${row}`);
  }
});

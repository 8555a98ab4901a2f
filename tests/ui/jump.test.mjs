import { test } from 'node:test';
import assert from 'node:assert/strict';
import { jumpTarget } from '../../ui/reader/panels/jump-parse.js';
import { turnTarget } from '../../ui/reader/turn/target.js';

test('jump box entries on a 10-page document', () => {
  const cases = [
    ['7', { page: 7 }],
    ['7.9', { page: 7 }],
    ['10', { page: 10 }],
    ['1', { page: 1 }],
    ['12', { outOfRange: true }],
    ['0', { outOfRange: true }],
    ['-3', { outOfRange: true }],
    ['', {}],
    ['  ', {}],
  ];
  for (const [value, want] of cases) assert.deepEqual(jumpTarget(value, 10), want, JSON.stringify(value));
});

test('turn targets, single pages and spreads of a 6-page document', () => {
  assert.equal(turnTarget(5, 1), 6);
  assert.equal(turnTarget(1, -1), 0);
  const start = (p) => (p <= 1 ? 1 : p % 2 === 0 ? p : p - 1);
  const walk = (from, dir, steps) => {
    const seen = [];
    let p = from;
    for (let i = 0; i < steps; i++) { p = turnTarget(p, dir, true, start); seen.push(p); }
    return seen;
  };
  assert.deepEqual(walk(1, 1, 4), [2, 4, 6, 8]);
  assert.deepEqual(walk(6, -1, 4), [4, 2, 1, -1]);
  assert.equal(turnTarget(3, 1, true, start), 4);
});

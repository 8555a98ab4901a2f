import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  emptyHistory, recordJump, followReading, step, backTarget, forwardTarget, clampHistory, HISTORY_LIMIT,
} from '../../ui/reader/history/model.js';

const spreadView = (p) => (p <= 1 ? 1 : p % 2 === 0 ? p : p - 1);

// Each case is a list of operations from an empty history and the entries and current index after them.
const cases = [
  ['a jump keeps where reading was', [['jump', 12, 40]], [12, 40], 1],
  ['turns after a jump move the current entry', [['jump', 12, 40], ['read', 41], ['read', 42]], [12, 42], 1],
  ['back returns to the view left, forward to where reading went',
    [['jump', 12, 40], ['read', 43], ['back'], ['forward']], [12, 43], 1],
  ['reading before going back is kept for forward',
    [['jump', 12, 40], ['back'], ['read', 13], ['forward']], [13, 40], 1],
  ['a new jump drops the forward entries',
    [['jump', 1, 10], ['jump', 10, 20], ['back'], ['back'], ['jump', 2, 30]], [2, 30], 1],
  ['a jump to the view on screen adds nothing', [['jump', 5, 5]], [5], 0],
  ['reading back onto the previous entry merges the two', [['jump', 12, 40], ['read', 12]], [12], 0],
  ['neighbours on one spread are one entry',
    [['jump', 4, 5, spreadView]], [5], 0],
  ['pages of different spreads stay apart',
    [['jump', 4, 6, spreadView]], [4, 6], 1],
  ['back and forward at either end do nothing',
    [['back'], ['jump', 3, 9], ['forward'], ['back'], ['back']], [3, 9], 0],
];

test('the history of jumps, case by case', () => {
  for (const [name, ops, wantEntries, wantIndex] of cases) {
    let h = emptyHistory();
    let reading = 1;
    for (const [op, a, b, viewOf] of ops) {
      const opts = viewOf ? { viewOf } : {};
      if (op === 'jump') { h = recordJump(h, a, b, opts); reading = b; }
      if (op === 'read') { h = followReading(h, a, opts); reading = a; }
      if (op === 'back' || op === 'forward') {
        const moved = step(h, reading, op === 'back' ? -1 : 1);
        if (moved) { h = moved.history; reading = moved.page; }
      }
    }
    assert.deepEqual({ entries: h.entries, index: h.index }, { entries: wantEntries, index: wantIndex }, name);
  }
});

test('back and forward answer the page to show, null at the ends', () => {
  let h = recordJump(emptyHistory(), 12, 40);
  assert.equal(backTarget(h), 12);
  assert.equal(forwardTarget(h), null);
  const back = step(h, 44, -1);
  assert.equal(back.page, 12);
  h = back.history;
  assert.equal(forwardTarget(h), 44);
  assert.equal(step(h, 12, -1), null);
});

test('at most the limit of entries, the oldest dropped', () => {
  let h = emptyHistory();
  for (let i = 1; i <= HISTORY_LIMIT + 10; i++) h = recordJump(h, i * 10, i * 10 + 5);
  assert.equal(h.entries.length, HISTORY_LIMIT);
  assert.equal(h.index, HISTORY_LIMIT - 1);
  assert.equal(h.entries.at(-1), (HISTORY_LIMIT + 10) * 10 + 5);
  // Each jump leaves the page it left: 10, 20, … 600, then the last target; the first 11 went.
  assert.equal(h.entries[0], 120);
});

test('a shorter new version clamps every entry and merges what falls together', () => {
  let h = recordJump(emptyHistory(), 3, 80);
  h = recordJump(h, 80, 95);
  h = clampHistory(h, 50);
  assert.deepEqual(h, { entries: [3, 50], index: 1 });
  assert.deepEqual(clampHistory(emptyHistory(), 10), emptyHistory());
});

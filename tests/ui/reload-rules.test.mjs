import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  looksComplete, clampPage, carryProgress, createReloadGate, RELOAD_FAILURE_GRACE_MS,
} from '../../ui/reader/open/reload-rules.js';

const bytesOf = (text) => new TextEncoder().encode(text);

test('a whole PDF ends with its marker; one cut off mid-write does not', () => {
  for (const [text, whole] of [
    ['%PDF-1.7\n...trailer\n%%EOF\n', true],
    ['%PDF-1.7\n...%%EOF', true],
    [`%PDF-1.7\n%%EOF\n${' '.repeat(900)}`, true], // trailing junk some writers leave
    ['%PDF-1.7\n1 0 obj << /Type /Page', false],
    [`%PDF-1.7\n%%EOF\n${'x'.repeat(2000)}`, false], // an earlier revision's marker, then more being written
    ['%%EO', false],
    ['', false],
  ]) assert.equal(looksComplete(bytesOf(text)), whole, JSON.stringify(text.slice(0, 30)));
});

test('the page carries over clamped to the new page count', () => {
  for (const [page, count, shown] of [[2, 10, 2], [40, 12, 12], [1, 1, 1], [0, 5, 1], [undefined, 5, 1], [7, 0, 1]]) {
    assert.equal(clampPage(page, count), shown, `${page} of ${count}`);
  }
});

test('the progress record moves to the new key and the old entry goes', () => {
  const progress = {
    'other.pdf|5': { page: 3 },
    'paper.pdf|1000': { page: 9, zoom: 1.5, ts: 1, bookmarks: [2, 5, 9] },
    'paper.pdf|2000': { page: 1, bookmarks: [1] }, // an older build that had this size
  };
  const moved = carryProgress(progress, 'paper.pdf|1000', 'paper.pdf|2000', 6);
  assert.deepEqual(moved, { page: 6, zoom: 1.5, ts: 1, bookmarks: [2, 5] });
  assert.deepEqual(Object.keys(progress), ['other.pdf|5', 'paper.pdf|2000']);
  assert.equal(progress['paper.pdf|2000'], moved);

  // The same size again: the record stays under its key, clamped.
  const same = { 'a.pdf|1': { page: 4, bookmarks: [4] } };
  carryProgress(same, 'a.pdf|1', 'a.pdf|1', 3);
  assert.deepEqual(same, { 'a.pdf|1': { page: 3, bookmarks: [] } });

  // Nothing stored for the version before: nothing moves.
  const none = { 'b.pdf|2': { page: 2 } };
  assert.deepEqual(carryProgress(none, 'b.pdf|1', 'b.pdf|2', 5), { page: 2 });
  assert.deepEqual(Object.keys(none), ['b.pdf|2']);
});

/** A gate over a hand-run clock and attempts the test settles one by one. */
function gateWithClock() {
  let clock = 0;
  const timers = [];
  const attempts = [];
  const told = [];
  const gate = createReloadGate({
    attempt: (superseded) => new Promise((resolve) => attempts.push({ resolve, superseded })),
    onBroken: () => told.push(clock),
    now: () => clock,
    setTimer: (fn, ms) => { const timer = { fn, at: clock + ms }; timers.push(timer); return timer; },
    clearTimer: (timer) => { timer.cleared = true; },
  });
  const advance = (ms) => {
    clock += ms;
    for (const timer of timers.filter((x) => !x.cleared && !x.fired && x.at <= clock)) {
      timer.fired = true;
      timer.fn();
    }
  };
  const settle = async (outcome) => { attempts.at(-1).resolve(outcome); await new Promise((r) => setImmediate(r)); };
  return { gate, attempts, told, advance, settle };
}

test('one reload at a time; changes meanwhile make it stale and one more follows', async () => {
  const { gate, attempts, settle } = gateWithClock();
  const done = gate.changed();
  gate.changed();
  gate.changed();
  assert.equal(attempts.length, 1, 'at most one reload in flight');
  assert.equal(attempts[0].superseded(), true, 'the running one learns it is stale');
  await settle('stale');
  assert.equal(attempts.length, 2, 'one reload after the last of the burst');
  assert.equal(attempts[1].superseded(), false);
  await settle('shown');
  assert.equal(await done, 'shown');
  assert.equal(gate.busy(), false);
});

test('a broken file is said to be broken once, 5 s after its last change, and not after a good one', async () => {
  const { gate, told, advance, settle } = gateWithClock();
  gate.changed();
  advance(400);
  await settle('broken');
  advance(RELOAD_FAILURE_GRACE_MS - 500);
  assert.deepEqual(told, [], 'still inside the grace');
  gate.changed(); // the writer goes on: the grace starts again
  advance(1000);
  await settle('broken');
  advance(RELOAD_FAILURE_GRACE_MS - 1001);
  assert.deepEqual(told, []);
  advance(1);
  assert.equal(told.length, 1);
  advance(60000);
  assert.equal(told.length, 1, 'once');

  gate.changed();
  await settle('broken');
  gate.changed(); // the finished file arrives before the grace ends
  await settle('shown');
  advance(60000);
  assert.equal(told.length, 1);

  gate.changed({ manual: true }); // by hand: nothing is still writing, no grace
  await settle('broken');
  advance(0);
  assert.equal(told.length, 2);
});

test('a file gone meanwhile quiets the gate: the overtaken reload is not run again', async () => {
  const { gate, attempts, told, advance, settle } = gateWithClock();
  gate.changed();
  gate.quiet();
  assert.equal(attempts[0].superseded(), true);
  await settle('broken');
  assert.equal(attempts.length, 1);
  advance(60000);
  assert.deepEqual(told, []);
});

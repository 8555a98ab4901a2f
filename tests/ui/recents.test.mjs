import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  recentList, withRecentAdded, withRecentRemoved, thumbSize, createThumbQueue,
} from '../../ui/reader/recents/list.js';
import { droppedPaths, firstPdfPath } from '../../ui/reader/open/drop-paths.js';
import { RECENT_LIMIT, THUMB_LAZY_MAX_BYTES } from '../../ui/reader/core/constants.js';

const JPEG = 'data:image/jpeg;base64,AAAA';
const add = (list, path, extra = {}) => withRecentAdded(list, { path, name: path.slice(1), ts: 1, ...extra });

test('adding puts the document in front, moves a listed one and keeps at most twenty', () => {
  let list = [];
  for (let i = 1; i <= 21; i++) list = add(list, `/doc${i}.pdf`, { ts: i });
  assert.equal(list.length, RECENT_LIMIT);
  assert.equal(list[0].path, '/doc21.pdf');
  assert.equal(list.at(-1).path, '/doc2.pdf', 'the oldest record is dropped');

  list = add(list, '/doc10.pdf', { ts: 99 });
  assert.equal(list.length, RECENT_LIMIT);
  assert.deepEqual(list.slice(0, 2).map((r) => r.path), ['/doc10.pdf', '/doc21.pdf']);
  assert.equal(list.filter((r) => r.path === '/doc10.pdf').length, 1);
  assert.equal(list[0].ts, 99);

  // Letter case counts: two records.
  list = add(add([], '/Books/A.pdf'), '/books/a.pdf');
  assert.deepEqual(list.map((r) => r.path), ['/books/a.pdf', '/Books/A.pdf']);
  assert.deepEqual(withRecentRemoved(list, '/books/a.pdf').map((r) => r.path), ['/Books/A.pdf']);
});

test('a reopening without size or thumbnail keeps the ones it had; given ones replace them', () => {
  const first = add([], '/a.pdf', { sizeBytes: 1234, thumb: JPEG });
  assert.deepEqual(first[0], { path: '/a.pdf', name: 'a.pdf', ts: 1, size: 1234, thumb: JPEG });
  const failedCapture = add(first, '/a.pdf', { ts: 2, thumb: null });
  assert.deepEqual(failedCapture[0], { path: '/a.pdf', name: 'a.pdf', ts: 2, size: 1234, thumb: JPEG });
  const fresh = add(first, '/a.pdf', { sizeBytes: 99, thumb: 'data:image/jpeg;base64,BBBB' });
  assert.equal(fresh[0].size, 99);
  assert.equal(fresh[0].thumb, 'data:image/jpeg;base64,BBBB');
  // Unknown stays absent, as in a record imported from the legacy list.
  assert.deepEqual(Object.keys(add([], '/b.pdf')[0]), ['path', 'name', 'ts']);
  assert.deepEqual(recentList({ recents: { '/a.pdf': {} } }), []);
});

test('a locked document keeps no picture, not even an older one, until it opens unlocked', () => {
  const seen = add([], '/a.pdf', { sizeBytes: 1234, thumb: JPEG });
  const locked = add(seen, '/a.pdf', { ts: 2, thumb: JPEG, locked: true });
  assert.deepEqual(locked[0], { path: '/a.pdf', name: 'a.pdf', ts: 2, size: 1234, locked: true });
  const unlocked = add(locked, '/a.pdf', { ts: 3, thumb: JPEG });
  assert.deepEqual(unlocked[0], { path: '/a.pdf', name: 'a.pdf', ts: 3, size: 1234, thumb: JPEG });
});

test('thumbnail sizes: at most 140 wide, never enlarged, raised to whole pixels', () => {
  for (const [w, h, size] of [
    [595, 842, [140, 199]],
    [70, 100, [70, 100]],
    [140, 140, [140, 140]],
    [612, 792, [140, 182]],
    [842, 595, [140, 99]],
    [595.28, 841.89, [140, 198]],
  ]) {
    const got = thumbSize(w, h);
    assert.deepEqual([got.width, got.height], size, `${w}x${h}`);
    assert.ok(got.scale <= 1);
  }
});

/** A queue over a holder like the reader's state, with a load the test releases by hand. */
function harness() {
  const holder = { thumbQueue: [], thumbQueueBusy: false };
  const started = [];
  const gates = [];
  const warnings = [];
  const load = (record) => {
    started.push(record.path);
    return new Promise((resolve, reject) => gates.push({ resolve, reject }));
  };
  const queue = createThumbQueue(holder, load, { warn: (...args) => warnings.push(args) });
  const settle = () => new Promise((r) => setImmediate(r));
  return { holder, started, gates, warnings, queue, settle };
}

test('the thumbnail queue takes each path once, one load at a time, in order, past failures', async () => {
  const { holder, started, gates, warnings, queue, settle } = harness();
  const rec = (path, extra = {}) => ({ path, name: path, ts: 1, ...extra });

  queue.queueRecentThumb(rec('/a.pdf'));
  queue.queueRecentThumb(rec('/a.pdf')); // a second rendering while /a.pdf loads
  queue.queueRecentThumb(rec('/b.pdf'));
  queue.queueRecentThumb(rec('/b.pdf'));
  queue.queueRecentThumb(rec('/A.pdf'));
  queue.queueRecentThumb(rec('/has-thumb.pdf', { thumb: JPEG }));
  queue.queueRecentThumb(rec('/locked.pdf', { locked: true }));
  queue.queueRecentThumb(rec('/huge.pdf', { size: THUMB_LAZY_MAX_BYTES + 1 }));
  queue.queueRecentThumb(rec('/limit.pdf', { size: THUMB_LAZY_MAX_BYTES }));
  queue.queueRecentThumb(null);
  await settle();
  assert.deepEqual(started, ['/a.pdf'], 'one consumer, one load at a time');
  assert.deepEqual(holder.thumbQueue.map((r) => r.path), ['/a.pdf', '/b.pdf', '/A.pdf', '/limit.pdf']);

  gates[0].reject(new Error('unreadable'));
  await settle();
  assert.deepEqual(started, ['/a.pdf', '/b.pdf'], 'a failed load does not stop the queue');
  assert.equal(warnings.length, 1);

  // Once taken off the queue a path may be queued again by a later rendering.
  queue.queueRecentThumb(rec('/a.pdf'));
  for (let i = 1; i < 4; i++) {
    gates[i].resolve();
    await settle();
  }
  gates[4].resolve();
  await settle();
  assert.deepEqual(started, ['/a.pdf', '/b.pdf', '/A.pdf', '/limit.pdf', '/a.pdf']);
  assert.equal(holder.thumbQueue.length, 0);
  assert.equal(holder.thumbQueueBusy, false);
});

test('drop payloads: a list, an object with paths, or nothing; the first PDF in any case', () => {
  for (const [payload, paths] of [
    [['/a.txt', '/b.PDF'], ['/a.txt', '/b.PDF']],
    [{ paths: ['/c.pdf'], position: { x: 1, y: 2 } }, ['/c.pdf']],
    [{ paths: 'nope' }, []],
    ['/d.pdf', []],
    [null, []],
    [['', 7, '/e.pdf'], ['/e.pdf']],
  ]) assert.deepEqual(droppedPaths(payload), paths, JSON.stringify(payload));

  assert.equal(firstPdfPath(['/one.pdf', '/two.pdf', '/three.pdf']), '/one.pdf');
  assert.equal(firstPdfPath(['/notes.txt', '/scan.Pdf']), '/scan.Pdf');
  assert.equal(firstPdfPath(['/notes.txt', '/pdf']), null);
});

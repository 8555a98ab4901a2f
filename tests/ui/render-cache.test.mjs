import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CACHE_LIMIT } from '../../ui/reader/core/constants.js';
import {
  cacheLookup, cacheStore, invalidateRenders, renderUnlessStale, releaseUnlessCached,
} from '../../ui/reader/view/render-cache.js';

const freshState = () => ({ renderSeq: 0, renderCache: new Map() });
const keys = (state) => [...state.renderCache.keys()];

function deferred() {
  let resolve;
  const promise = new Promise((r) => { resolve = r; });
  return { promise, resolve };
}

test('eight renders in a row evict the first; a hit before the eighth spares it', () => {
  const plain = freshState();
  for (let p = 1; p <= 8; p += 1) cacheStore(plain.renderCache, p, `c${p}`, 1);
  assert.equal(plain.renderCache.size, CACHE_LIMIT);
  assert.deepEqual(keys(plain), [2, 3, 4, 5, 6, 7, 8]);

  const touched = freshState();
  for (let p = 1; p <= 7; p += 1) cacheStore(touched.renderCache, p, `c${p}`, 1);
  assert.equal(cacheLookup(touched.renderCache, 1, 1), 'c1');
  cacheStore(touched.renderCache, 8, 'c8', 1);
  assert.deepEqual(keys(touched), [3, 4, 5, 6, 7, 1, 8]);
});

test('every key that leaves the cache is told, so its page can give back what the engine keeps; a replaced key is not', async () => {
  const gone = [];
  const state = freshState();
  for (let p = 1; p <= 7; p += 1) cacheStore(state.renderCache, p, `c${p}`, 1, null, (key) => gone.push(key));
  cacheStore(state.renderCache, 3, 'c3-again', 1, null, (key) => gone.push(key));
  assert.deepEqual(gone, []);
  cacheStore(state.renderCache, 's8', 'spread8', 1, null, (key) => gone.push(key));
  await renderUnlessStale(state, 10, 1, async () => 'c10', (key) => gone.push(key));
  assert.deepEqual(gone, [1, 2]);
});

test('lookup matches the key kind and the scale within 1e-6', () => {
  const { renderCache } = freshState();
  cacheStore(renderCache, 4, 'page4', 0.8675);
  cacheStore(renderCache, 's4', 'spread4', 0.8675);
  assert.equal(cacheLookup(renderCache, 4, 0.8675 + 5e-7), 'page4');
  assert.equal(cacheLookup(renderCache, '4', 0.8675), null); // a number key never equals a text key
  assert.equal(cacheLookup(renderCache, 's4', 0.8675), 'spread4');
  assert.equal(cacheLookup(renderCache, 4, 0.8675 * 1.25), null); // another zoom: a miss
  assert.equal(cacheLookup(renderCache, 5, 0.8675), null);
});

test('replacing a key keeps its place; only a hit moves it', () => {
  const { renderCache } = freshState();
  for (const p of [1, 2, 3]) cacheStore(renderCache, p, `c${p}`, 1);
  cacheStore(renderCache, 1, 'c1-again', 1);
  assert.deepEqual([...renderCache.keys()], [1, 2, 3]);
  assert.equal(renderCache.get(1).canvas, 'c1-again');
});

test('a render overtaken by an invalidation is dropped; a fresh one is cached', async () => {
  const state = freshState();
  cacheStore(state.renderCache, 9, 'old', 1);

  const slow = deferred();
  const overtaken = renderUnlessStale(state, 3, 1, () => slow.promise);
  invalidateRenders(state); // e.g. a zoom change while page 3 renders
  assert.equal(state.renderSeq, 1);
  assert.equal(state.renderCache.size, 0);
  const fresh = renderUnlessStale(state, 3, 1.5, async () => 'new3');
  slow.resolve('stale3');

  assert.equal(await overtaken, null);
  assert.equal(await fresh, 'new3');
  assert.deepEqual([...state.renderCache.entries()], [[3, { canvas: 'new3', scale: 1.5 }]]);
});

test('an overtaken render that fails yields nothing; a current one passes its error on', async () => {
  const state = freshState();
  const slow = deferred();
  const overtaken = renderUnlessStale(state, 1, 1, () => slow.promise.then(() => {
    throw new Error('Worker was destroyed');
  }));
  invalidateRenders(state);
  slow.resolve();
  assert.equal(await overtaken, null);
  await assert.rejects(renderUnlessStale(state, 1, 1, async () => {
    throw new Error('bad page');
  }), /bad page/);
  assert.equal(state.renderCache.size, 0);
});

test('a second request for a key being drawn shares that render; a new scale or generation draws anew', async () => {
  const state = freshState();
  const first = deferred();
  let draws = 0;
  const produce = (p) => () => { draws += 1; return p; };
  const a = renderUnlessStale(state, 2, 1, produce(first.promise));
  const b = renderUnlessStale(state, 2, 1 + 5e-7, produce(Promise.resolve('twice')));
  const zoomed = renderUnlessStale(state, 2, 1.5, produce(Promise.resolve('zoomed')));
  assert.equal(draws, 2);
  first.resolve('a');
  assert.deepEqual([await a, await b, await zoomed], ['a', 'a', 'zoomed']);
  // Finished, the next request draws again (the cache, not this, answers repeats).
  await renderUnlessStale(state, 2, 1, produce(Promise.resolve('again')));
  assert.equal(draws, 3);
});

test('a canvas nobody can show gives its bitmap back at once: replaced, stale, or off screen and out of the cache', async () => {
  const canvas = (name, isConnected = false) => ({ name, isConnected, width: 800, height: 1100 });
  const state = freshState();
  const old = canvas('old');
  const kept = canvas('kept');
  cacheStore(state.renderCache, 1, old, 1);
  cacheStore(state.renderCache, 1, canvas('new'), 1.5);
  cacheStore(state.renderCache, 2, kept, 1);
  cacheStore(state.renderCache, 2, canvas('new2'), 1, kept);
  const slow = deferred();
  const stale = canvas('stale');
  const overtaken = renderUnlessStale(state, 3, 1, () => slow.promise);
  invalidateRenders(state);
  slow.resolve(stale);
  assert.equal(await overtaken, null);
  const cached = canvas('cached');
  const leftScreen = canvas('left the screen');
  cacheStore(state.renderCache, 4, cached, 1);
  releaseUnlessCached(state.renderCache, cached);
  releaseUnlessCached(state.renderCache, leftScreen);
  releaseUnlessCached(state.renderCache, kept, kept);
  assert.deepEqual([old, kept, stale, cached, leftScreen].map((c) => c.width), [0, 800, 0, 800, 0]);

  // A new layout or another document: the forgotten canvases go, but not the one on screen nor the zone's page.
  const shown = canvas('shown', true);
  const zoneBase = canvas('zone base');
  const [a, b] = [canvas('a'), canvas('b')];
  const next = { ...freshState(), partZoomBaseCanvas: zoneBase };
  for (const [key, c] of [[1, a], [2, shown], [3, zoneBase], ['s4', b]]) cacheStore(next.renderCache, key, c, 1);
  invalidateRenders(next);
  assert.deepEqual([a, shown, zoneBase, b].map((c) => c.width), [0, 800, 800, 0]);
});

test('an evicted canvas gives its bitmap back, unless it is on screen or kept for a zone', () => {
  const canvas = (name, isConnected = false) => ({ name, isConnected, width: 800, height: 1100 });
  const gone = canvas('gone');
  const shown = canvas('shown', true);
  const kept = canvas('kept');
  const { renderCache } = freshState();
  cacheStore(renderCache, 1, gone, 1);
  cacheStore(renderCache, 2, shown, 1);
  cacheStore(renderCache, 3, kept, 1);
  for (let p = 4; p <= 10; p += 1) cacheStore(renderCache, p, canvas(`c${p}`), 1, kept);
  assert.deepEqual(keys({ renderCache }), [4, 5, 6, 7, 8, 9, 10]);
  assert.deepEqual([gone, shown, kept].map((c) => [c.width, c.height]), [[0, 0], [800, 1100], [800, 1100]]);
});

// The shared render cache and the render generation. Pure: it works on the `state` object it is
// given (renderCache, renderSeq), so node can test the ordering rules without a page.

import { CACHE_LIMIT } from '../core/constants.js';
import { sameScale } from './geometry.js';

/**
 * A cached canvas made at `scale`, or null. A hit becomes the newest entry, so the views in use
 * outlive the ones merely rendered ahead.
 * @param {Map<number|string, {canvas: any, scale: number}>} cache
 */
export function cacheLookup(cache, key, scale) {
  const entry = cache.get(key);
  if (!entry || !sameScale(entry.scale, scale)) return null;
  cache.delete(key);
  cache.set(key, entry);
  return entry.canvas;
}

/**
 * Stores a render. Replacing a key keeps its place in the order (only a hit refreshes it); the
 * oldest entries go once the cache holds more than CACHE_LIMIT, and so do their bitmaps unless
 * the canvas is on screen or is `keep` (the whole page a zone will return to). `evicted(key)` is
 * told of every key that went.
 */
export function cacheStore(cache, key, canvas, scale, keep = null, evicted = null) {
  cache.set(key, { canvas, scale });
  while (cache.size > CACHE_LIMIT) {
    const oldest = cache.keys().next().value;
    const gone = cache.get(oldest).canvas;
    cache.delete(oldest);
    if (gone !== keep) releaseBitmap(gone);
    evicted?.(oldest);
  }
}

/**
 * Frees the bitmap of a page canvas nobody shows any more. The engine frees it only once the
 * canvas is collected, which after a run of turns left some 150 MiB of old pages in the web
 * process. An empty canvas costs nothing.
 */
export function releaseBitmap(canvas) {
  if (!canvas || typeof canvas !== 'object' || canvas.isConnected !== false) return;
  canvas.width = 0;
  canvas.height = 0;
}

/**
 * Makes every render still in flight come to nothing and forgets every finished one. The two
 * always go together: a cached canvas of the old layout would otherwise be shown again.
 */
export function invalidateRenders(state) {
  state.renderSeq += 1;
  state.renderCache.clear();
}

/**
 * Runs `produce()` and caches its canvas under `key`, unless the generation moved on while it
 * ran: then the result belongs to a layout that no longer exists and is dropped (null), and so
 * is its failure. `evicted` is cacheStore's.
 * @param {{renderSeq: number, renderCache: Map}} state
 * @param {() => Promise<any>} produce
 */
export async function renderUnlessStale(state, key, scale, produce, evicted = null) {
  const seq = state.renderSeq;
  let canvas;
  try {
    canvas = await produce();
  } catch (err) {
    // An overtaken render may fail only because its document has meanwhile been released;
    // nobody is waiting for its result, so its error is no one's concern either.
    if (state.renderSeq !== seq) return null;
    throw err;
  }
  if (state.renderSeq !== seq || !canvas) return null;
  cacheStore(state.renderCache, key, canvas, scale, state.partZoomBaseCanvas, evicted);
  return canvas;
}

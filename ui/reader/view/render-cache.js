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
 * Stores a render. Replacing a key keeps its place in the order (only a hit refreshes it), and
 * the canvas it replaces gives its bitmap back like an evicted one: nothing else refers to it,
 * and WebKit holds a dropped canvas's pixels until its collector runs, which on a long read was
 * seldom enough to grow the web process by a page's bitmap every other turn. The oldest entries
 * go once the cache holds more than CACHE_LIMIT, and so do their bitmaps unless the canvas is on
 * screen or is `keep` (the whole page a zone will return to). `evicted(key)` is told of every
 * key that went.
 */
export function cacheStore(cache, key, canvas, scale, keep = null, evicted = null) {
  const replaced = cache.get(key)?.canvas;
  cache.set(key, { canvas, scale });
  if (replaced !== undefined && replaced !== canvas && replaced !== keep) releaseBitmap(replaced);
  while (cache.size > CACHE_LIMIT) {
    const oldest = cache.keys().next().value;
    const gone = cache.get(oldest).canvas;
    cache.delete(oldest);
    if (gone !== keep) releaseBitmap(gone);
    evicted?.(oldest);
  }
}

/**
 * Frees the bitmap of a canvas just taken off the screen, unless the cache still holds it or it
 * is `keep`: a canvas the cache let go while it was on screen has no other moment to give its
 * pixels back.
 */
export function releaseUnlessCached(cache, canvas, keep = null) {
  if (canvas === keep) return;
  for (const entry of cache.values()) if (entry.canvas === canvas) return;
  releaseBitmap(canvas);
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
 * always go together: a cached canvas of the old layout would otherwise be shown again. The
 * forgotten canvases give their bitmaps back now (all but the one on screen and the zone's
 * whole page): going home otherwise left the last pages' pixels to the collector.
 */
export function invalidateRenders(state) {
  state.renderSeq += 1;
  for (const { canvas } of state.renderCache.values()) {
    if (canvas !== state.partZoomBaseCanvas) releaseBitmap(canvas);
  }
  state.renderCache.clear();
}

// Renders in flight, by state and key. While the last prerender still draws the page after next,
// a turn's own prerender asks for that page again; drawn twice, the first copy was only thrown
// away (and in WebKit kept until collected), so a request for a key already being drawn at the
// same scale in the same generation waits for that render instead.
const inFlight = new WeakMap();

/**
 * Runs `produce()` and caches its canvas under `key`, unless the generation moved on while it
 * ran: then the result belongs to a layout that no longer exists and is dropped (null), and so
 * is its failure. A second request while the same render runs shares it. `evicted` is
 * cacheStore's.
 * @param {{renderSeq: number, renderCache: Map}} state
 * @param {() => Promise<any>} produce
 */
export function renderUnlessStale(state, key, scale, produce, evicted = null) {
  let flights = inFlight.get(state);
  if (!flights) inFlight.set(state, (flights = new Map()));
  const running = flights.get(key);
  if (running && running.seq === state.renderSeq && sameScale(running.scale, scale)) return running.promise;
  const promise = renderOnce(state, key, scale, produce, evicted);
  flights.set(key, { seq: state.renderSeq, scale, promise });
  const landed = () => {
    if (flights.get(key)?.promise === promise) flights.delete(key);
  };
  promise.then(landed, landed);
  return promise;
}

async function renderOnce(state, key, scale, produce, evicted) {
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
  if (!canvas) return null;
  if (state.renderSeq !== seq) {
    // Made for a layout that is gone and shown nowhere: its pixels go now, not at collection.
    releaseBitmap(canvas);
    return null;
  }
  cacheStore(state.renderCache, key, canvas, scale, state.partZoomBaseCanvas, evicted);
  return canvas;
}

// The overview's thumbnails: drawn through the open document, so by the engine's one worker, at
// the size the grid shows them in device pixels and on the paper in force, a few at a time and
// only while the view has nothing of its own to draw. Kept as bitmaps in a store up to its
// memory bound; the canvases they are drawn on are a few reused ones, never one per page.

import { state } from '../core/state.js';
import { whenViewIdle } from '../view/render.js';
import { releaseBitmap } from '../view/render-cache.js';
import { renderOnPaper } from '../paper/drawing.js';
import { pdfjsLib } from '../pdf/engine.js';
import { currentPaper } from '../paper/state.js';
import { pixelRatio } from '../view/geometry.js';
import { thumbFit } from './grid.js';
import { thumbStore, bitmapBytes } from './thumb-store.js';
import { paceTask } from './thumb-pace.js';

// Renders in flight at once: the worker prepares the next page while this thread paints one.
const AT_ONCE = 3;
// Pages this close to the one read keep what the engine holds for them; the view draws them next.
const NEAR_VIEW = 3;

const giveBack = (bitmap) => (typeof bitmap.close === 'function' ? bitmap.close() : releaseBitmap(bitmap));
const store = thumbStore({ release: giveBack });
const scratch = [];
const running = new Set();
// The engine's render task of each page being drawn, to cancel it once it has scrolled away.
const tasks = new Map();
let wanted = [];
let onScreen = { first: 1, last: 0 };
// What every kept thumbnail was drawn for; a change of any part makes them all stale.
let drawnFor = null;
let generation = 0;
let drawn = () => {};

/** `fn(page)` is told of every thumbnail drawn. */
export function onThumbDrawn(fn) {
  drawn = fn;
}

/** The kept thumbnail of `page`: { bitmap, bytes, cssWidth, cssHeight }, or null. */
export const thumbFor = (page) => store.get(page);

/** What is kept: the count and the bytes of the bitmaps. */
export const thumbStats = () => ({ count: store.size, bytes: store.bytes, scratch: scratch.length });

const sameTarget = (a, b) => a && b && a.doc === b.doc && a.paper === b.paper && a.ratio === b.ratio
  && a.cardWidth === b.cardWidth && a.thumbHeight === b.thumbHeight;

/** Forgets every thumbnail; renders in flight come to nothing. */
export function forgetThumbs() {
  generation += 1;
  wanted = [];
  drawnFor = null;
  store.clear();
  for (const canvas of scratch.splice(0)) releaseBitmap(canvas);
}

/**
 * The pages to draw now, in order (`draw`), the pages on screen (`visible`, kept whatever the
 * bound) and the grid's `layout`. A layout, paper, density or document other than the one the
 * kept thumbnails were drawn for starts them afresh. Answers whether they did.
 */
export function wantThumbs({ doc, layout, draw, visible }) {
  const target = {
    doc, paper: currentPaper(), ratio: pixelRatio(globalThis.devicePixelRatio),
    cardWidth: layout.cardWidth, thumbHeight: layout.thumbHeight, layout,
  };
  const fresh = !sameTarget(drawnFor, target);
  if (fresh) forgetThumbs();
  drawnFor = target;
  wanted = draw;
  onScreen = visible;
  cancelUnwanted();
  pump();
  return fresh;
}

/** Draws nothing more until asked again; what is drawn stays. */
export function stopThumbs() {
  wanted = [];
  cancelUnwanted();
}

/** Drawings of pages no longer wanted stop where they are, so the wanted ones start sooner. */
function cancelUnwanted() {
  const keep = new Set(wanted);
  for (const [page, task] of tasks) if (!keep.has(page)) task.cancel();
}

function pump() {
  while (running.size < AT_ONCE) {
    const page = wanted.find((p) => !store.has(p) && !running.has(p));
    if (page === undefined) return;
    running.add(page);
    drawThumb(page, generation, drawnFor).finally(() => {
      running.delete(page);
      pump();
    });
  }
}

function takeScratch() {
  return scratch.pop() ?? document.createElement('canvas');
}

async function drawThumb(page, gen, target) {
  const live = () => gen === generation && state.pdfDoc === target.doc;
  try {
    await whenViewIdle();
    // Scrolled away, or another layout, while the view drew.
    if (!live() || !wanted.includes(page)) return;
    const pdfPage = await target.doc.getPage(page);
    const natural = pdfPage.getViewport({ scale: 1 });
    const fit = thumbFit(natural.width, natural.height, target.layout);
    const width = Math.max(1, Math.round(fit.width * target.ratio));
    const height = Math.max(1, Math.round(fit.height * target.ratio));
    const canvas = takeScratch();
    canvas.width = width;
    canvas.height = height;
    const viewport = pdfPage.getViewport({ scale: width / natural.width });
    let bitmap = canvas;
    try {
      // Links and form fields are of no use on a thumbnail; without them the engine prepares less.
      const params = { canvasContext: canvas.getContext('2d'), viewport, annotationMode: pdfjsLib.AnnotationMode.DISABLE };
      await renderOnPaper(pdfPage, params, (task) => {
        tasks.set(page, task);
        paceTask(task);
      });
      // A bitmap of its own leaves the canvas free for the next page.
      if (typeof createImageBitmap === 'function') bitmap = await createImageBitmap(canvas);
    } catch (err) {
      bitmap = null;
      throw err;
    } finally {
      tasks.delete(page);
      if (bitmap !== canvas && scratch.length < AT_ONCE) scratch.push(canvas);
    }
    if (Math.abs(page - state.currentPage) > NEAR_VIEW) pdfPage.cleanup();
    if (!live() || target.paper !== currentPaper()) {
      giveBack(bitmap);
      return;
    }
    store.put(page, bitmap, bitmapBytes(width, height), { cssWidth: fit.width, cssHeight: fit.height });
    store.trim(onScreen.first, onScreen.last);
    drawn(page);
  } catch (err) {
    if (live() && err?.name !== 'RenderingCancelledException') console.warn('overview thumbnail failed', page, err);
  }
}

// Page rendering: the fit scale, page and spread canvases through the shared cache, the
// background renders of the neighbours, and the direct display of a view.

import { state } from '../core/state.js';
import { els } from '../core/dom.js';
import { showIndicator } from './indicator.js';
import { saveProgress } from '../store/progress.js';
import { spreadActive, spreadStart } from '../spread/spread.js';
import { cacheLookup, renderUnlessStale, releaseUnlessCached } from './render-cache.js';
import { cleanupPartZoomDom } from '../zone/dressing.js';
import { leaveZone } from '../zone/zone-state.js';
import { emit } from '../core/events.js';
import { renderOnPaper, paperFill } from '../paper/drawing.js';
import { currentPaper } from '../paper/state.js';
import { setCurrentPage } from './position.js';
import { repaintMounted, settleStageLayout } from './stage.js';
import {
  fitScale, fitColumns, pixelRatio, renderDensity, pageCanvasGeometry, spreadCanvasGeometry,
  compositeShrink, spineShadeWidth,
} from './geometry.js';

const PRERENDER_DELAY_MS = 60;
// On night paper the fold needs a deeper shade to read as one against the dark page.
const SPINE = {
  day: { shade: 'rgba(60,45,25,0.18)', clear: 'rgba(60,45,25,0)' },
  night: { shade: 'rgba(0,0,0,0.45)', clear: 'rgba(0,0,0,0)' },
};

/** The scale every render of the present generation is made at. */
const displayScale = () => state.baseScale * state.userZoom;

/**
 * The fit scale for the current page, the stage's present size and the spread state, without
 * setting it (view/zoom.js owns it); null when no document is open, or another took over while the page loaded (its
 * own fit is the one that counts).
 */
export async function fittedScale() {
  const doc = state.pdfDoc;
  if (!doc) return null;
  const page = await doc.getPage(state.currentPage);
  if (state.pdfDoc !== doc) return null;
  const { width, height } = page.getViewport({ scale: 1 });
  return fitScale({
    pageWidth: width,
    pageHeight: height,
    stageWidth: els.stage.clientWidth,
    stageHeight: els.stage.clientHeight,
    columns: fitColumns(spreadActive(), doc.numPages),
  });
}

/** A blank page layer with the bitmap and layout sizes of `size` (a canvas geometry). */
function pageLayerCanvas(size) {
  const canvas = document.createElement('canvas');
  canvas.className = 'page-layer';
  canvas.width = size.bitmapWidth;
  canvas.height = size.bitmapHeight;
  canvas.style.width = `${size.cssWidth}px`;
  canvas.style.height = `${size.cssHeight}px`;
  return canvas;
}

async function drawPage(doc, num, scale) {
  const page = await doc.getPage(num);
  const shown = page.getViewport({ scale });
  // Rendered at the screen's density and shown at its layout size, so text stays sharp; only a
  // page too large for one canvas is rendered coarser.
  const density = renderDensity(shown.width, shown.height, pixelRatio(globalThis.devicePixelRatio));
  const viewport = page.getViewport({ scale: scale * density });
  const canvas = pageLayerCanvas(pageCanvasGeometry(viewport.width, viewport.height, density));
  await renderOnPaper(page, { canvasContext: canvas.getContext('2d'), viewport });
  return canvas;
}

/**
 * A page that left the cache gives back what the engine keeps for it after a render: its
 * drawing operations and its decoded pictures, which PDF.js holds on the page object for the
 * life of the document. Kept, a long read grew the web process by about 1.2 MiB a page turned.
 * A page still rendering lets go when its render ends; drawing it again asks the worker anew.
 */
function releasePage(doc, key) {
  if (typeof key !== 'number' || state.pdfDoc !== doc) return;
  doc.getPage(key).then((page) => page.cleanup(), () => {});
}

/** What a store into the render cache tells of the keys that left it, for `doc`'s pages. */
export const pageReleaser = (doc) => (key) => releasePage(doc, key);

/** The canvas of page `num` at the present display scale; null when a newer layout overtook it. */
export async function renderPage(num) {
  const doc = state.pdfDoc;
  if (!doc) return null;
  const scale = displayScale();
  const cached = cacheLookup(state.renderCache, num, scale);
  if (cached) return cached;
  return renderUnlessStale(state, num, scale, () => drawPage(doc, num, scale), pageReleaser(doc));
}

const cssSize = (canvas) => ({
  bitmapWidth: canvas.width,
  bitmapHeight: canvas.height,
  cssWidth: parseFloat(canvas.style.width) || 0,
  cssHeight: parseFloat(canvas.style.height) || 0,
});

function shadeSpine(ctx, spineX, width, height) {
  const g = spineShadeWidth(width);
  const { shade, clear } = SPINE[currentPaper()];
  const before = ctx.createLinearGradient(spineX - g, 0, spineX, 0);
  before.addColorStop(0, clear);
  before.addColorStop(1, shade);
  ctx.fillStyle = before;
  ctx.fillRect(spineX - g, 0, g, height);
  const after = ctx.createLinearGradient(spineX, 0, spineX + g, 0);
  after.addColorStop(0, shade);
  after.addColorStop(1, clear);
  ctx.fillStyle = after;
  ctx.fillRect(spineX, 0, g, height);
}

/** Both pages side by side on the paper in force, top-aligned, with the spine shaded. */
function composeSpread(left, right) {
  const size = spreadCanvasGeometry(cssSize(left), cssSize(right));
  // Two pages that each fit a canvas may not fit one together; then both are drawn reduced.
  const k = compositeShrink(size.bitmapWidth, size.bitmapHeight);
  const canvas = pageLayerCanvas({
    ...size, bitmapWidth: Math.trunc(size.bitmapWidth * k), bitmapHeight: Math.trunc(size.bitmapHeight * k),
  });
  const ctx = canvas.getContext('2d');
  ctx.scale(k, k);
  ctx.fillStyle = paperFill();
  ctx.fillRect(0, 0, size.bitmapWidth, size.bitmapHeight);
  ctx.drawImage(left, 0, 0);
  ctx.drawImage(right, left.width, 0);
  shadeSpine(ctx, left.width, size.bitmapWidth, size.bitmapHeight);
  return canvas;
}

/**
 * The canvas of the view holding page `p`: the page itself, or in the spread view the
 * composite of its pair (the cover and a last page without partner stand alone).
 */
export async function renderView(p) {
  if (!spreadActive()) return renderPage(p);
  const doc = state.pdfDoc;
  if (!doc) return null;
  const s = spreadStart(p);
  if (s === 1 || s + 1 > doc.numPages) return renderPage(s);
  const key = `s${s}`;
  const scale = displayScale();
  const cached = cacheLookup(state.renderCache, key, scale);
  if (cached) return cached;
  return renderUnlessStale(state, key, scale, async () => {
    // One after the other: both pages also enter the cache under their own keys.
    const left = await renderPage(s);
    if (!left) return null;
    const right = await renderPage(s + 1);
    if (!right) return null;
    return composeSpread(left, right);
  }, pageReleaser(doc));
}

/**
 * Gives back the bitmap of a page canvas just taken off the screen, unless the render cache
 * still holds it or a zone will return to it (render-cache.js `releaseUnlessCached`).
 */
export function releaseOffScreen(canvas) {
  releaseUnlessCached(state.renderCache, canvas, state.partZoomBaseCanvas);
}

/** Gives the page host the display size of `canvas`; nothing else sizes it. */
export function sizeHostTo(canvas) {
  els.pageHost.style.width = canvas.style.width;
  els.pageHost.style.height = canvas.style.height;
}

// The view's own drawing in flight: direct displays and the neighbour renders after them. Drawing
// for others (the overview's thumbnails) waits until none is left, so it never holds up the page
// the reader looks at, nor the next turn's.
let viewWork = 0;
const viewIdleWaiters = [];
function viewWorkEnds() {
  viewWork -= 1;
  if (viewWork === 0) for (const resolve of viewIdleWaiters.splice(0)) resolve();
}

/** Resolves once no display and no neighbour render of the view is in flight. */
export const whenViewIdle = () => (viewWork === 0 ? Promise.resolve() : new Promise((r) => viewIdleWaiters.push(r)));

/**
 * Renders, in the background and one at a time, the views the next turn either way will need.
 * The targets are fixed now; failures only mean a render later.
 */
export function prerenderNeighbors() {
  const p = state.currentPage;
  const targets = spreadActive() ? [p + 2, p + 3, p - 1, p - 2] : [p + 1, p - 1, p + 2, p - 2];
  viewWork += 1;
  setTimeout(async () => {
    for (const target of targets) {
      const doc = state.pdfDoc;
      if (!doc || target < 1 || target > doc.numPages) continue;
      try {
        await renderPage(target);
        if (spreadActive()) await renderView(target);
      } catch {
        // Background work: the view asks again when it needs the page.
      }
    }
    viewWorkEnds();
  }, PRERENDER_DELAY_MS);
}

/**
 * Gives the stage keyboard focus without scrolling it, when a document is open; the find box
 * keeps it while the reader shows its matches.
 */
export function focusReader() {
  if (!state.pdfDoc || els.findBox?.contains(document.activeElement)) return;
  els.stage?.focus({ preventScroll: true });
}

// Views requested so far: direct displays and turns alike, each taking the next number. The one
// requested last is the one left on screen, matching `currentPage`, whichever render happens to
// finish first: an earlier display never mounts over a later turn, nor a turn over a later display.
let viewRequests = 0;
// The request of a turn that is still rendering its target, while no later request came.
let turnRendering = 0;

/** How many views have been requested; a page turn yields to any requested after it began. */
export const displayRequestCount = () => viewRequests;

/** Takes the next view request; `turn` marks a turn, which mounts its target itself. */
export function requestView({ turn = false } = {}) {
  viewRequests += 1;
  turnRendering = turn ? viewRequests : 0;
  return viewRequests;
}

/** Whether `request` is still the latest view request. */
export const isLatestView = (request) => request === viewRequests;

/** The turn of `request` has its target (or gave up): a re-fit from now on shows `currentPage`. */
export function turnRendered(request) {
  if (turnRendering === request) turnRendering = 0;
}

/**
 * Whether the latest request is a turn still rendering its target. A re-fit then leaves the
 * display to that turn, which renders its target again in the new layout; showing
 * `currentPage` instead would put back the page the reader has just asked to leave.
 */
export const turnAwaitsTarget = () => turnRendering !== 0 && turnRendering === viewRequests;

/**
 * The direct display of the view holding page `num`, at once and without animation. `cause`
 * is the position's (view/position.js): a display is a jump unless its caller says otherwise.
 */
export async function showPage(num, { cause = 'jump' } = {}) {
  viewWork += 1;
  try {
    return await displayView(num, { cause });
  } finally {
    viewWorkEnds();
  }
}

async function displayView(num, { cause }) {
  const request = requestView();
  leaveZone();
  setCurrentPage(spreadStart(num), { cause });
  const canvas = await renderView(state.currentPage);
  if (!canvas || !isLatestView(request)) return;
  const leaving = [...els.pageHost.querySelectorAll('canvas.page-layer')];
  els.pageHost.replaceChildren();
  // A zone left by this display takes its dressing (class, clipping) with it.
  cleanupPartZoomDom(els.pageHost);
  canvas.className = 'page-layer base';
  sizeHostTo(canvas);
  els.pageHost.append(canvas);
  for (const old of leaving) releaseOffScreen(old);
  settleStageLayout(els.stage);
  repaintMounted(canvas);
  emit('view-shown');
  showIndicator();
  saveProgress();
  prerenderNeighbors();
  focusReader();
}

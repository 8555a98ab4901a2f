// The page-curl turn: the leaving page rolls up into a paper cylinder that travels
// leftward and uncovers the next page; going back, the previous page unrolls over
// the current one. The web engine on Linux may show a blank canvas once a canvas
// has left the document and is drawn from or put back, so the curl only ever works
// on copies made at its start, never on the cached canvases themselves.

import { els } from '../core/dom.js';
import { state } from '../core/state.js';
import { sizeHostTo, releaseOffScreen } from '../view/render.js';
import { releaseBitmap } from '../view/render-cache.js';
import { turnDurationMs } from './style.js';
import { currentPaper } from '../paper/state.js';
import { curlFrameGeometry, curlRadius, curlRollPosition, CURL_EDGE_LINE } from './curl-geometry.js';

const SHADOW_FROM = 'rgba(60,45,25,0.30)';
const SHADOW_TO = 'rgba(60,45,25,0)';
const BEND_FROM = 'rgba(0,0,0,0)';
const BEND_TO = 'rgba(0,0,0,0.16)';
// The back of the rolled paper is the paper in force, lit from the front.
const CYLINDER = {
  day: { stops: [[0, '#b3aa99'], [0.28, '#fdfbf3'], [0.6, '#f2ecdd'], [1, '#a49b89']], edge: 'rgba(90,70,40,0.35)' },
  night: { stops: [[0, '#15120e'], [0.28, '#3b342b'], [0.6, '#2e2821'], [1, '#110f0c']], edge: 'rgba(0,0,0,0.5)' },
};

// The copies the curl made. Nothing else holds them, so their bitmaps (a full page each) are
// freed as soon as they are done with; left to the engine, four pages a turn piled up until it
// collected them.
const copies = new WeakSet();

/**
 * Frees the bitmap of a copy the curl made, once it is off screen and not kept as the whole
 * page a zone returns to. Anything else (a cached page) is left alone.
 */
export function releaseCurlCopy(canvas) {
  if (!copies.has(canvas) || canvas.isConnected || canvas === state.partZoomBaseCanvas) return;
  copies.delete(canvas);
  releaseBitmap(canvas);
}

/** A fresh canvas with src's bitmap and display size and a copy of its pixels; no classes. */
export function clonePageCanvas(src) {
  const copy = document.createElement('canvas');
  copies.add(copy);
  copy.width = src.width;
  copy.height = src.height;
  copy.style.width = src.style.width;
  copy.style.height = src.style.height;
  copy.getContext('2d').drawImage(src, 0, 0);
  return copy;
}

function horizontalGradient(ctx, x0, x1, stops) {
  const g = ctx.createLinearGradient(x0, 0, x1, 0);
  for (const [at, colour] of stops) g.addColorStop(at, colour);
  return g;
}

/** One frame at roll position t of the moving page img, in the overlay's device pixels. */
export function drawCurlFrame(ctx, img, W, H, t, R, paper = 'day') {
  const g = curlFrameGeometry(W, t, R);
  ctx.clearRect(0, 0, W, H);
  if (g.shadow) {
    const { x, width } = g.shadow;
    ctx.fillStyle = horizontalGradient(ctx, x, x + width, [[0, SHADOW_FROM], [1, SHADOW_TO]]);
    ctx.fillRect(x, 0, width, H);
  }
  if (g.flat) {
    ctx.drawImage(img, 0, 0, g.flat.width, H, 0, 0, g.flat.width, H);
    const b = g.bend;
    ctx.fillStyle = horizontalGradient(ctx, b.gradientFrom, b.gradientTo, [[0, BEND_FROM], [1, BEND_TO]]);
    ctx.fillRect(b.x, 0, b.width, H);
  }
  if (g.cylinder) {
    const { x, width, edges } = g.cylinder;
    const cylinder = CYLINDER[paper] ?? CYLINDER.day;
    ctx.fillStyle = horizontalGradient(ctx, x, x + width, cylinder.stops);
    ctx.fillRect(x, 0, width, H);
    ctx.fillStyle = cylinder.edge;
    for (const edge of edges) ctx.fillRect(edge, 0, CURL_EDGE_LINE, H);
  }
}

function mountAtRest(host, canvas) {
  canvas.className = 'page-layer base';
  sizeHostTo(canvas);
  host.appendChild(canvas);
}

/**
 * Runs the curl from oldCanvas to newCanvas. Resolves true once the final page is in
 * place, or false when a direct display took the page host over meanwhile: that later
 * request wins and the curl's last frame never covers it.
 */
export function animateCurl(dir, oldCanvas, newCanvas) {
  const host = els.pageHost;
  const under = clonePageCanvas(dir > 0 ? newCanvas : oldCanvas);
  const moving = clonePageCanvas(dir > 0 ? oldCanvas : newCanvas);
  const final = clonePageCanvas(newCanvas);

  host.replaceChildren();
  // The page turned from may be the rest of an earlier curl, or a page the cache let go of.
  releaseCurlCopy(oldCanvas);
  releaseOffScreen(oldCanvas);
  mountAtRest(host, under);
  const overlay = document.createElement('canvas');
  copies.add(overlay);
  overlay.width = moving.width;
  overlay.height = moving.height;
  overlay.style.width = moving.style.width;
  overlay.style.height = moving.style.height;
  overlay.className = 'curl-layer';
  host.appendChild(overlay);

  const ctx = overlay.getContext('2d');
  const W = overlay.width;
  const H = overlay.height;
  const R = curlRadius(W);
  const D = turnDurationMs();
  const paper = currentPaper();
  const T0 = performance.now();

  return new Promise((resolve) => {
    const done = (landed) => {
      for (const canvas of [under, moving, overlay, final]) releaseCurlCopy(canvas);
      resolve(landed);
    };
    const frame = (now) => {
      if (overlay.parentNode !== host) {
        done(false);
        return;
      }
      // A frame's timestamp may precede the moment the curl started.
      const elapsed = Math.max(0, now - T0);
      drawCurlFrame(ctx, moving, W, H, curlRollPosition(elapsed, D, dir), R, paper);
      if (elapsed < D) {
        requestAnimationFrame(frame);
        return;
      }
      host.replaceChildren();
      mountAtRest(host, final);
      done(true);
    };
    requestAnimationFrame(frame);
  });
}

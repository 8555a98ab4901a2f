// Re-fitting the view, above the features it calls into: at once when the layout of views
// changes (spread, rotation, detection, paper), and after the window settles from a resize
// (200 ms) or a full-screen change (80 ms). A resize keeps a magnified zone; a full-screen
// change shows the whole page.

import { state } from './core/state.js';
import { invalidateRenders } from './view/render-cache.js';
import { fittedScale, showPage, displayRequestCount, turnAwaitsTarget } from './view/render.js';
import { setBaseScale } from './view/zoom.js';
import { restoreZone } from './zone/zone.js';
import { leaveZone } from './zone/zone-state.js';
import { showEdgeHintsBriefly } from './chrome/hints.js';

export const RESIZE_REFIT_MS = 200;
export const FULLSCREEN_REFIT_MS = 80;

// The re-fit due after a resize or a full-screen change, while it waits.
let resizeTimer = null;

/** Whether a re-fit is due and waiting for the window to settle. */
export const refitDue = () => resizeTimer !== null;

/**
 * Fits the current page to the stage as it is now, forgets every render and shows the view the
 * reader is on, or is turning to.
 */
export async function refit() {
  if (!state.pdfDoc) return;
  const scale = await fittedScale();
  if (scale === null) return;
  // The new scale and the new generation in one step: whatever renders from here on is made
  // for the new layout, and nothing made for the old one can be shown any more.
  setBaseScale(scale);
  invalidateRenders(state);
  // A turn still rendering its target renders it again at this scale and shows it; the page
  // it leaves is not worth drawing again.
  if (turnAwaitsTarget()) return;
  await showPage(state.currentPage, { cause: 'refit' });
}

function schedule(ms, work) {
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(() => {
    resizeTimer = null;
    work().catch((err) => console.error('refit failed', err));
  }, ms);
}

/** A re-fit that brings a magnified zone back at the new size (a resize, a paper change). */
export async function refitKeepingZone() {
  const zone = state.partZoom;
  const displays = displayRequestCount();
  await refit();
  // Only our own display ran and nobody picked a zone meanwhile: the zone comes back at the
  // new size, over the page just shown.
  if (!zone || state.partZoom !== null || displayRequestCount() !== displays + 1) return;
  await restoreZone(zone);
}

/** A new layout of views (the spread switch): the zone goes, the open view is fitted anew. */
export async function relayout() {
  leaveZone();
  if (state.pdfDoc) await refit();
}

async function refitAfterFullscreen() {
  await refit();
  showEdgeHintsBriefly();
}

/** The window's resize handler: one re-fit 200 ms after the last of a burst. */
export function onWindowResize() {
  if (!state.pdfDoc) return;
  schedule(RESIZE_REFIT_MS, refitKeepingZone);
}

/** The document's full-screen-change handler: one re-fit 80 ms after the last change. */
export function onFullscreenChange() {
  if (!state.pdfDoc) return;
  schedule(FULLSCREEN_REFIT_MS, refitAfterFullscreen);
}

/** Attaches both handlers; called once while the entry module loads. */
export function attachRefit() {
  window.addEventListener('resize', onWindowResize);
  document.addEventListener('fullscreenchange', onFullscreenChange);
}

// The zoom: the user's factor over the fit (`state.userZoom`, 0.5 to 4, kept per document) and
// the fit itself (`state.baseScale`, the scale that fits the page or spread to the stage). This
// module is the only writer of both; the zoom button's label follows every change of the factor.

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { t } from '../../i18n.js';
import { invalidateRenders } from './render-cache.js';
import { fittedScale, showPage } from './render.js';
import { clampZoom, zoomPercent } from '../core/zoom-rules.js';

/**
 * Makes `z` the zoom factor, kept within the zoom bounds (a value that is no number keeps the
 * present one), and shows it on the zoom button. Nothing is drawn again: `setZoom` does that.
 */
export function setUserZoom(z) {
  state.userZoom = clampZoom(z, state.userZoom);
  updateZoomLabel();
}

/** Makes `scale` the fitted scale; only a positive finite number is one. */
export function setBaseScale(scale) {
  if (!Number.isFinite(scale) || scale <= 0) throw new RangeError(`fit scale ${scale} is no positive number`);
  state.baseScale = scale;
}

/** Sets the fitted scale for the current page, the stage's present size and the spread state. */
export async function computeBaseScale() {
  const scale = await fittedScale();
  if (scale !== null) setBaseScale(scale);
}

/** Sets the zoom and shows the view at it; nothing without a document or during a turn. */
export async function setZoom(z) {
  if (!state.pdfDoc || state.animating) return;
  setUserZoom(z);
  // The fit stays: the zoom applies on top of it. The display leaves any zone, and its toast.
  invalidateRenders(state);
  await showPage(state.currentPage, { cause: 'refit' });
}

/** The zoom button's text: "Zoom 100%" and so on. */
export function updateZoomLabel() {
  const button = $('btnZoomReset');
  if (button) button.textContent = t('zoomLabel', { pct: zoomPercent(state.userZoom) });
}

// The zoom factor over the fit (0.5 to 4, kept per document) and its button label.

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { t } from '../../i18n.js';
import { invalidateRenders } from './render-cache.js';
import { showPage } from './render.js';
import { clampZoom, zoomPercent } from './zoom-rules.js';

/** Sets the zoom and shows the view at it; nothing without a document or during a turn. */
export async function setZoom(z) {
  if (!state.pdfDoc || state.animating) return;
  state.userZoom = clampZoom(z, state.userZoom);
  updateZoomLabel();
  // The fit stays: the zoom applies on top of it. The display leaves any zone, and its toast.
  invalidateRenders(state);
  await showPage(state.currentPage);
}

/** The zoom button's text: "Zoom 100%" and so on. */
export function updateZoomLabel() {
  const button = $('btnZoomReset');
  if (button) button.textContent = t('zoomLabel', { pct: zoomPercent(state.userZoom) });
}

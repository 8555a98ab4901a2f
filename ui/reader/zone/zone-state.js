// The zone in force (state.partZoom, with the whole page kept aside meanwhile) and the only
// writes to it: putting a zone in force, and leaving it.
// Leaving by anything other than the zone's own key (Esc, a turn, a direct display, a zoom, a
// spread or rotation switch, going home) also fades the zone's toast ("Zoom top zoom · tap same
// zone or U to restore"), whose offer to restore would otherwise stand over a page already whole.

import { state } from '../core/state.js';
import { t } from '../../i18n.js';
import { dismissToastIfShowing } from '../core/toast.js';
import { PART_ZOOM_KEY, PART_ZONE_LETTER } from './geometry.js';

/** The toast text for `zone` in the current language. */
export const zoneToastText = (zone) => t('partZoomToast', { zone: t(PART_ZOOM_KEY[zone]), key: PART_ZONE_LETTER[zone] });

/** Fades the toast if it still offers to restore `zone`; any later message stays. */
export function fadeZoneToast(zone) {
  if (zone) dismissToastIfShowing(zoneToastText(zone));
}

/**
 * Puts `zone` in force, or with null the whole page again (shown from the page kept aside).
 * With forgetBase the kept page goes too: the view under it has been drawn anew.
 */
export function setZone(zone, { forgetBase = false } = {}) {
  state.partZoom = zone;
  if (forgetBase) state.partZoomBaseCanvas = null;
}

/** Keeps the whole page at rest aside while a zone is shown, unless one is kept already. */
export function keepWholePage(canvas) {
  if (canvas && !state.partZoomBaseCanvas) state.partZoomBaseCanvas = canvas;
}

/** The whole page kept aside, handed over once (null when none was kept). */
export function takeWholePage() {
  const canvas = state.partZoomBaseCanvas;
  state.partZoomBaseCanvas = null;
  return canvas;
}

/** No zone in force any more, and no whole page kept for it; its toast fades. */
export function leaveZone() {
  fadeZoneToast(state.partZoom);
  state.partZoom = null;
  state.partZoomBaseCanvas = null;
}

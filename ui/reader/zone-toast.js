// The toast a magnified zone shows ("Zoom top zoom · tap same zone or U to restore"), and its
// fading when the zone is left without a word of its own: by Esc, a turn, a direct display
// or a zoom, the offer to restore would otherwise stand over a page already whole.

import { t } from '../i18n.js';
import { dismissToastIfShowing } from './toast.js';
import { PART_ZOOM_KEY, PART_ZONE_LETTER } from './zone-geometry.js';

/** The toast text for `zone` in the current language. */
export const zoneToastText = (zone) => t('partZoomToast', { zone: t(PART_ZOOM_KEY[zone]), key: PART_ZONE_LETTER[zone] });

/** Fades the toast if it still offers to restore `zone`; any later message stays. */
export function fadeZoneToast(zone) {
  if (zone) dismissToastIfShowing(zoneToastText(zone));
}

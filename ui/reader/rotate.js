// The rotation's sequence, above the features it calls into: the zone goes, the rotation's
// state (view/rotation.js) turns the interface, full screen follows, and once the window has
// settled the page is fitted alone into the turned stage (refit.js); then the toast.

import { state } from './core/state.js';
import { showToast } from './core/toast.js';
import { t } from '../i18n.js';
import { ROTATIONS, NEXT_ROTATION, applyRotation } from './view/rotation.js';
import { leaveZone } from './zone/zone-state.js';
import { applySpreadLabel } from './spread/spread.js';
import { setFullscreen } from './chrome/fullscreen.js';
import { refit } from './refit.js';

// Time for the window to settle after entering or leaving full screen, before the fit is taken.
export const ROTATE_SETTLE_MS = 120;
export const ROTATE_TOAST_MS = 3200;

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function rotationToast(deg) {
  if (deg === 0) return t('restoredUpright');
  const right = deg === 90;
  return t('portraitToast', {
    side: t(right ? 'sideRight' : 'sideLeft'),
    way: t(right ? 'wayCCW' : 'wayCW'),
  });
}

/** Turns the interface to the next rotation: 0 → 90 → 270 → 0. */
export function cycleRotation() {
  return setRotation(NEXT_ROTATION[state.rotation] ?? 0);
}

/** Turns the interface to deg (0, 90 or 270), with full screen on while turned. */
export async function setRotation(deg) {
  if (!ROTATIONS.includes(deg)) return;
  leaveZone();
  applyRotation(deg);
  applySpreadLabel();
  // A refused full screen leaves the rotation in force; setFullscreen tells nobody.
  await setFullscreen(deg !== 0);
  await delay(ROTATE_SETTLE_MS);
  try {
    if (state.pdfDoc) await refit();
  } finally {
    showToast(rotationToast(deg), ROTATE_TOAST_MS);
  }
}

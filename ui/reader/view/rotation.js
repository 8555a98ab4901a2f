// Portrait rotation: the whole interface turns a quarter turn (the style sheet turns the
// container `viewport` by the body's class), goes full screen with it, and fits the page
// alone into the turned stage. Upright, turned right (90) and turned left (270), in a cycle.

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';
import { setFullscreen } from '../chrome/fullscreen.js';
import { applySpreadLabel } from '../spread/switch.js';
import { leaveZone } from '../zone/zone-state.js';
import { refit } from './refit.js';

export const ROTATIONS = Object.freeze([0, 90, 270]);
// Time for the window to settle after entering or leaving full screen, before the fit is taken.
export const ROTATE_SETTLE_MS = 120;
export const ROTATE_TOAST_MS = 3200;

const NEXT = { 0: 90, 90: 270, 270: 0 };
const LABEL_KEY = { 0: 'portrait', 90: 'portraitRight', 270: 'portraitLeft' };

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Turns the interface to the next rotation: 0 → 90 → 270 → 0. */
export function cycleRotation() {
  return setRotation(NEXT[state.rotation] ?? 0);
}

/** The body classes that turn the container; none when upright. */
function applyRotationClasses(deg) {
  document.body.classList.toggle('rot90', deg === 90);
  document.body.classList.toggle('rot270', deg === 270);
}

function rotationToast(deg) {
  if (deg === 0) return t('restoredUpright');
  const right = deg === 90;
  return t('portraitToast', {
    side: t(right ? 'sideRight' : 'sideLeft'),
    way: t(right ? 'wayCCW' : 'wayCW'),
  });
}

/** Turns the interface to deg (0, 90 or 270), with full screen on while turned. */
export async function setRotation(deg) {
  if (!ROTATIONS.includes(deg)) return;
  leaveZone();
  state.rotation = deg;
  applyRotationClasses(deg);
  applyRotateLabel();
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

/** Upright again at once, without full screen, re-fit or toast: the way home. */
export function resetRotation() {
  if (state.rotation === 0) return;
  state.rotation = 0;
  applyRotationClasses(0);
  applyRotateLabel();
}

/** The rotate button's text for the rotation in force. */
export function applyRotateLabel() {
  const button = $('btnRotate');
  if (button) button.textContent = t(LABEL_KEY[state.rotation] ?? 'portrait');
}

// Portrait rotation's state: the whole interface turns a quarter turn (the style sheet turns the
// container `viewport` by the body's class). Upright, turned right (90) and turned left (270), in
// a cycle. The only writer of state.rotation; the sequence around a turn (full screen, re-fit,
// toast) is rotate.js's.

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { t } from '../../i18n.js';

export const ROTATIONS = Object.freeze([0, 90, 270]);
export const NEXT_ROTATION = Object.freeze({ 0: 90, 90: 270, 270: 0 });

const LABEL_KEY = { 0: 'portrait', 90: 'portraitRight', 270: 'portraitLeft' };

/** The body classes that turn the container; none when upright. */
function applyRotationClasses(deg) {
  document.body.classList.toggle('rot90', deg === 90);
  document.body.classList.toggle('rot270', deg === 270);
}

/** Puts deg (0, 90 or 270) in force: the state, the body classes and the button's label. */
export function applyRotation(deg) {
  if (!ROTATIONS.includes(deg)) throw new RangeError(`rotation ${deg} is none of ${ROTATIONS.join(', ')}`);
  state.rotation = deg;
  applyRotationClasses(deg);
  applyRotateLabel();
}

/** Upright again at once, without full screen, re-fit or toast: the way home. */
export function resetRotation() {
  if (state.rotation === 0) return;
  applyRotation(0);
}

/** The rotate button's text for the rotation in force. */
export function applyRotateLabel() {
  const button = $('btnRotate');
  if (button) button.textContent = t(LABEL_KEY[state.rotation] ?? 'portrait');
}

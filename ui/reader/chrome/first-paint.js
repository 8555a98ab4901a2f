// The interface's first picture: it stays out of sight (styles.css, the root "held") until boot
// has put the language and paper in force, and with a document named at launch until
// that document's first view, so the start screen is never painted on the way to it. Bounds
// show it anyway, so a boot that fails or hangs never leaves an empty window: a long one until
// the language is in force (a loaded machine may take over a second to get there, and the
// markup's own texts must not show meanwhile), then a short one for the launch document.

import { FIRST_PAINT_BOUND_MS, FIRST_PAINT_STALL_MS } from '../core/constants.js';
import { traceMark } from './start-trace.js';

const root = globalThis.document?.documentElement;
let bound = null;

/**
 * Holds the interface (or takes over the host's hold, whose own bound then stands down) until
 * `paintInterface`, under a long bound: the markup's own texts are never shown for a boot that is
 * merely slow, only for one that stalls before its language.
 */
export function holdFirstPaint() {
  if (!root || root.classList.contains('painted')) return;
  root.classList.add('held');
  root.dataset.hold = 'page';
  restartBound(FIRST_PAINT_STALL_MS);
}

/** The language and paper are in force: from here a launch document's first view has the short bound. */
export function firstPictureReady() {
  if (root && !root.classList.contains('painted')) restartBound(FIRST_PAINT_BOUND_MS);
}

function restartBound(ms) {
  clearTimeout(bound);
  bound = setTimeout(paintInterface, ms);
}

/** Shows the interface; later calls change nothing. */
export function paintInterface() {
  clearTimeout(bound);
  bound = null;
  if (!root) return;
  if (!root.classList.contains('painted')) {
    traceMark('interface shown');
    requestAnimationFrame(() => traceMark('first frame'));
  }
  root.classList.remove('held');
  root.classList.add('painted');
}

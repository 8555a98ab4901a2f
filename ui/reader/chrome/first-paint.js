// The interface's first picture: it stays out of sight (styles.css, the root "held") until boot
// has put the language and paper in force, and with a document named at launch until
// that document's first view, so the start screen is never painted on the way to it. A bound
// shows it anyway, so a boot that fails or hangs never leaves an empty window.

import { FIRST_PAINT_BOUND_MS } from '../core/constants.js';
import { traceMark } from './start-trace.js';

const root = globalThis.document?.documentElement;
let bound = null;

/** Holds the interface (or keeps the host's hold) under this module's bound, until `paintInterface`. */
export function holdFirstPaint() {
  if (!root || root.classList.contains('painted')) return;
  root.classList.add('held');
  clearTimeout(bound);
  bound = setTimeout(paintInterface, FIRST_PAINT_BOUND_MS);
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

// The two ways the reader teaches its keys: the edge hint cards, which show near a side edge
// (in the turned interface's own axes) and hide after 5 s without such movement, and the
// cheat sheet, opened and closed with Space. Both belong to the reading view only.

import { state } from '../core/state.js';
import { els, $ } from '../core/dom.js';
import { EDGE_HINT_PX, HINT_IDLE_MS } from '../core/constants.js';
import { logicalXOf, logicalViewportWidthOf } from '../core/axes.js';

// The edge hints' auto-hide, and whether the cheat sheet is open.
let hintIdleTimer = null;
let hintOverlayOpen = false;

const viewportRect = () => ($('viewport') ?? document.documentElement).getBoundingClientRect();

function setLayerOpen(open) {
  const layer = els.shortcutHints;
  if (!layer) return;
  layer.classList.toggle('closed', !open);
  layer.setAttribute('aria-hidden', open ? 'false' : 'true');
}

function slideIn(left, right) {
  els.edgeHintLeft?.classList.toggle('visible', left);
  els.edgeHintRight?.classList.toggle('visible', right);
}

/** Whether the edge hints' auto-hide is counting down. */
export const edgeHintsTimed = () => hintIdleTimer !== null;

/** Hides both cards at once and forgets the auto-hide. */
export function hideEdgeHints() {
  clearTimeout(hintIdleTimer);
  hintIdleTimer = null;
  slideIn(false, false);
  setLayerOpen(false);
}

/** Restarts the auto-hide: the cards go HINT_IDLE_MS after the last call. */
export function bumpHintIdle() {
  clearTimeout(hintIdleTimer);
  hintIdleTimer = setTimeout(hideEdgeHints, HINT_IDLE_MS);
}

/** Both cards for a moment: after an opening and after a full-screen change re-fits the view. */
export function showEdgeHintsBriefly() {
  if (!state.pdfDoc) return;
  slideIn(true, true);
  setLayerOpen(true);
  bumpHintIdle();
}

/** Which card the pointer's logical position calls: "left", "right" or null. */
export function edgeSideFor(lx, width) {
  if (lx < EDGE_HINT_PX) return 'left';
  if (lx > width - EDGE_HINT_PX) return 'right';
  return null;
}

/** Every pointer movement while reading: near a logical side edge, that side's card. */
export function updateEdgeHints(e) {
  if (!state.pdfDoc || hintOverlayOpen) return;
  const rect = viewportRect();
  const side = edgeSideFor(logicalXOf(state.rotation, rect, e.clientX, e.clientY), logicalViewportWidthOf(state.rotation, rect));
  // Away from the edges the cards stay until the auto-hide.
  if (!side) return;
  setLayerOpen(true);
  slideIn(side === 'left', side === 'right');
  bumpHintIdle();
}

/** Opens or closes the cheat sheet; opening also takes the edge hints away. */
export function setHintOverlay(open) {
  hintOverlayOpen = Boolean(open);
  const overlay = els.hintOverlay;
  overlay?.classList.toggle('closed', !open);
  overlay?.setAttribute('aria-hidden', open ? 'false' : 'true');
  if (open) {
    // The auto-hide timer keeps running; it finds the cards hidden already.
    setLayerOpen(false);
    slideIn(false, false);
  }
}

/** Space while reading. */
export function toggleHintOverlay() {
  setHintOverlay(!hintOverlayOpen);
}

/** The way home closes both aids. */
export function hideAllHints() {
  setHintOverlay(false);
  hideEdgeHints();
}

// The reading area's clicks: the outer tenths of the (turned) width turn pages, a click on the
// page picks the zone under it (zone/zone.js magnifies it). A drag that selected text does
// neither, and a click on text waits to be sure it is no double click (click-guard.js).

import { state } from '../core/state.js';
import { els, $ } from '../core/dom.js';
import { logicalXFractionOf } from '../core/axes.js';
import { turnPage } from '../turn/turn.js';
import { togglePartZoom } from '../zone/zone.js';
import { pageClickZone } from '../zone/geometry.js';
import { pointInRect, sideZoneTurn } from './key-map.js';
import { spreadActive } from '../spread/spread.js';
import { notePress, endsTextSelection, onPageText, DOUBLE_CLICK_MS } from './click-guard.js';

// The pointer's position across the turned interface, as a fraction of its logical width.
const viewportRect = () => ($('viewport') ?? document.documentElement).getBoundingClientRect();
export const logicalXFraction = (e) => logicalXFractionOf(state.rotation, viewportRect(), e.clientX, e.clientY);

// What a click on the page measures against: the zone's wrapper, or the page at rest.
function clickTarget() {
  const host = els.pageHost;
  return host?.querySelector(':scope > .part-zoom-wrap') ?? host?.querySelector(':scope > .page-layer.base') ?? null;
}

/** Whether the pointer lies on the page shown, edges included. */
export function clickOnPage(e) {
  const target = clickTarget();
  return Boolean(target) && pointInRect(e.clientX, e.clientY, target.getBoundingClientRect());
}

/** The pointer's height on the page shown, as a fraction from its top edge. */
export function pageClickYFraction(e) {
  const target = clickTarget();
  if (!target) return 0;
  const r = target.getBoundingClientRect();
  return (e.clientY - r.top) / r.height;
}

const logFailure = (label) => (err) => console.error(label, err);

// A click on text waiting to see whether a second one follows.
let pendingTextClick = null;

/**
 * A click in the reading area: side zones turn, a click on the page picks its zone. A drag that
 * selected text does neither, and a click on text first waits to be sure it is no double click.
 */
export function onStageClick(e) {
  if (!state.pdfDoc || endsTextSelection(e)) return;
  const dir = sideZoneTurn(logicalXFraction(e));
  if (dir) {
    turnPage(dir).catch(logFailure('turnPage failed'));
    return;
  }
  if (state.rotation !== 0 || spreadActive() || !clickOnPage(e)) return;
  const zone = state.partZoom ?? pageClickZone(pageClickYFraction(e));
  const magnify = () => togglePartZoom(zone).catch(logFailure('togglePartZoom failed'));
  if (!onPageText(e)) {
    magnify();
    return;
  }
  clearTimeout(pendingTextClick);
  pendingTextClick = null;
  if (e.detail > 1) return;
  const page = state.currentPage;
  pendingTextClick = setTimeout(() => {
    pendingTextClick = null;
    if (state.currentPage === page && !state.animating) magnify();
  }, DOUBLE_CLICK_MS);
}

/**
 * Attaches the reading area's click handling; called once while the entry module loads. (A
 * press in the stage focuses it; the input map attaches that.)
 */
export function attachStageClicks() {
  els.stage?.addEventListener('mousedown', notePress);
  els.stage?.addEventListener('click', onStageClick);
}

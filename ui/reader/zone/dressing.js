// The page host's zone-zoom dressing: on while a zone is shown, off for everything else. Kept
// apart from the zone logic so that the display and the turn, which leave a zone, can take
// the dressing off without depending on zone zoom itself.

import { els } from '../core/dom.js';
import { PART_ZONE_CLASSES } from './geometry.js';
import { repaintMounted } from '../view/stage.js';

const WRAP_CLASS = 'part-zoom-wrap';

/** Whether the page host wears the dressing (a zone class or a wrapper). */
export function isZoneDressed(host = els.pageHost) {
  if (!host) return false;
  return PART_ZONE_CLASSES.some((c) => host.classList.contains(c)) || Boolean(host.querySelector(`:scope > .${WRAP_CLASS}`));
}

/** Takes the dressing off: the wrapper, the zone classes, the clipping and the explicit size. */
export function cleanupPartZoomDom(host = els.pageHost) {
  if (!host) return;
  for (const wrap of host.querySelectorAll(`:scope > .${WRAP_CLASS}`)) wrap.remove();
  host.classList.remove(...PART_ZONE_CLASSES);
  host.style.overflow = '';
  host.style.height = '';
  host.style.width = '';
}

/** Puts a whole-page canvas into the host as the page at rest, sized to it. */
export function mountPageAtRest(canvas, host = els.pageHost) {
  host.replaceChildren();
  canvas.className = 'page-layer base';
  canvas.style.transform = '';
  canvas.style.transformOrigin = '';
  canvas.style.position = '';
  host.style.width = canvas.style.width;
  host.style.height = canvas.style.height;
  host.append(canvas);
  repaintMounted(canvas);
}

/**
 * Dresses the host for a zone: the zone class, the available size, clipping, and the section
 * in a wrapper that carries the page's shadow.
 * @param {HTMLCanvasElement} section the zone section, display size set in layout pixels
 * @param {{width:number, height:number}} avail the available size
 */
export function mountPartZoom(section, zone, avail, host = els.pageHost) {
  cleanupPartZoomDom(host);
  host.classList.add(`part-${zone}`);
  host.style.width = `${avail.width}px`;
  host.style.height = `${avail.height}px`;
  host.style.overflow = 'hidden';
  const wrap = document.createElement('div');
  wrap.className = WRAP_CLASS;
  wrap.style.height = section.style.height;
  // Narrower than the host only when the height bounds the band; the host centres it then.
  const sectionWidth = parseFloat(section.style.width) || 0;
  if (sectionWidth && sectionWidth < Math.floor(avail.width)) wrap.style.width = section.style.width;
  section.className = 'page-layer base';
  section.style.position = 'relative';
  section.style.transform = 'none';
  wrap.append(section);
  host.replaceChildren(wrap);
  repaintMounted(section);
}

/**
 * Leaves a zone for a page turn: the dressing goes and the kept whole page is put back, so the
 * turn moves the page the reader saw before zooming and the host keeps no stale frame.
 * Answers whether the host was dressed.
 */
export function undressForTurn(baseCanvas, host = els.pageHost) {
  if (!isZoneDressed(host)) return false;
  cleanupPartZoomDom(host);
  if (baseCanvas) mountPageAtRest(baseCanvas, host);
  else host.replaceChildren();
  return true;
}

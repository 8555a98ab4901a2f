// Zone zoom: one horizontal band of the current page (top, middle or bottom, 35 % of its
// height, overlapping at the borders) magnified to the width of the stage, for small print on
// an upright page. Also the reading area's clicks: the outer tenths turn pages, a click on the
// page picks the zone under it.

import { state } from '../core/state.js';
import { els, $ } from '../core/dom.js';
import { PAGE_EDGE_SEAM } from '../core/constants.js';
import { showToast } from '../core/toast.js';
import { zoneToastText, fadeZoneToast, setZone, keepWholePage, takeWholePage } from './zone-state.js';
import { emit } from '../core/events.js';
import { t } from '../../i18n.js';
import { cacheLookup, cacheStore } from '../view/render-cache.js';
import { pixelRatio } from '../view/geometry.js';
import { renderView, pageReleaser } from '../view/render.js';
import { renderOnPaper } from '../view/paper.js';
import { turnPage } from '../turn/turn.js';
import { spreadActive } from '../spread/spread.js';
import {
  PART_ZONE_FRAC, isPartZone, partZoneSrcY, partSectionGeometry,
  partCacheKey, partRenderBoost, pageClickZone, pointInRect, sideZoneTurn, logicalXFractionOf,
  logicalXOf, logicalYOf, logicalViewportWidthOf,
} from './geometry.js';
import { settleStageLayout } from '../view/stage.js';
import { cleanupPartZoomDom, mountPageAtRest, mountPartZoom as dressHost } from './dressing.js';
import { notePress, endsTextSelection, onPageText, DOUBLE_CLICK_MS } from '../text/click-guard.js';

/** The size a zone section may take: the stage's inner size less the seams. */
export function partStageSize() {
  return {
    width: els.stage.clientWidth - 2 * PAGE_EDGE_SEAM,
    height: els.stage.clientHeight - 2 * PAGE_EDGE_SEAM,
  };
}

/** The zone section's fit and display size for `page` at the stage's present size and scale. */
export function sectionGeometry(page) {
  const avail = partStageSize();
  const unit = page.getViewport({ scale: 1 });
  return partSectionGeometry({
    availWidth: avail.width,
    availHeight: avail.height,
    pageWidth: unit.width,
    pageHeight: unit.height,
    baseScale: state.baseScale * state.userZoom,
  });
}

/**
 * The magnified band of page num as a canvas of the available width, from the cache or
 * rendered; null when a newer layout overtook the render.
 */
export async function renderPartSection(num, zone) {
  const doc = state.pdfDoc;
  if (!doc) return null;
  const seq = state.renderSeq;
  const page = await doc.getPage(num);
  const geo = sectionGeometry(page);
  if (state.renderSeq !== seq) return null;
  const key = partCacheKey(num, zone, geo.scale);
  const cached = cacheLookup(state.renderCache, key, geo.scale);
  if (cached) return cached;

  // Rendered above the screen's density and scaled down for crisper text. Only the band's rows
  // are painted: the engine draws the page shifted up, so the scratch bitmap holds the band alone.
  const ratio = pixelRatio(globalThis.devicePixelRatio);
  const atRatio = page.getViewport({ scale: geo.scale * ratio });
  const boost = partRenderBoost(atRatio.width, PART_ZONE_FRAC * atRatio.height);
  const viewport = page.getViewport({ scale: geo.scale * ratio * boost });
  const bandHeight = PART_ZONE_FRAC * viewport.height;
  const srcY = partZoneSrcY(viewport.height, zone);
  const firstRow = Math.floor(srcY);
  const scratch = document.createElement('canvas');
  scratch.width = Math.trunc(viewport.width);
  scratch.height = Math.min(Math.trunc(viewport.height), Math.ceil(srcY + bandHeight)) - firstRow;
  try {
    await renderOnPaper(page, {
      canvasContext: scratch.getContext('2d'),
      viewport,
      transform: [1, 0, 0, 1, 0, -firstRow],
    });
    if (state.renderSeq !== seq || state.pdfDoc !== doc) return null;

    const out = document.createElement('canvas');
    out.className = 'page-layer';
    out.width = Math.max(1, Math.floor(geo.displayWidth * ratio));
    out.height = Math.max(1, Math.floor(geo.displayHeight * ratio));
    out.style.width = `${Math.floor(geo.displayWidth)}px`;
    out.style.height = `${Math.floor(geo.displayHeight)}px`;
    const ctx = out.getContext('2d');
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(scratch, 0, srcY - firstRow, scratch.width, bandHeight, 0, 0, out.width, out.height);
    cacheStore(state.renderCache, key, out, geo.scale, state.partZoomBaseCanvas, pageReleaser(doc));
    return out;
  } finally {
    scratch.width = 0;
    scratch.height = 0;
  }
}

/** Puts the zone dressing on the page host with `canvas` as the section of the zone in force. */
export function mountPartZoom(canvas) {
  dressHost(canvas, state.partZoom, partStageSize());
  settleStageLayout(els.stage);
}

// The whole page at rest, directly in the host (not the section inside a wrapper).
const hostBaseCanvas = () => els.pageHost.querySelector(':scope > .page-layer.base');

/** Makes the page host show what `partZoom` says: the whole page, or the zone's band. */
export async function applyPartZoomView() {
  const zone = state.partZoom;
  if (!zone) {
    let canvas = takeWholePage() ?? hostBaseCanvas();
    canvas ??= await renderView(state.currentPage);
    // Left behind by a display or a zone chosen while the page rendered.
    if (!canvas || state.partZoom) return;
    cleanupPartZoomDom();
    mountPageAtRest(canvas);
    emit('view-shown');
    return;
  }
  keepWholePage(hostBaseCanvas());
  // The host keeps showing what it shows until the section is ready, then changes at once.
  const section = await renderPartSection(state.currentPage, zone);
  if (!section || state.partZoom !== zone) return;
  mountPartZoom(section);
  emit('view-shown');
}

/** Magnifies a zone, or restores the whole page when that zone is already shown. */
export async function togglePartZoom(zone) {
  if (!state.pdfDoc || state.animating || !isPartZone(zone)) return;
  if (state.rotation !== 0) {
    showToast(t('partZoomLandscapeOnly'));
    return;
  }
  if (spreadActive()) {
    showToast(t('partZoomNoSpread'));
    return;
  }
  setZone(state.partZoom === zone ? null : zone);
  await applyPartZoomView();
  if (state.partZoom) {
    showToast(zoneToastText(state.partZoom));
  } else {
    showToast(t('restoredFullPage'));
  }
}

/** Leaves zone zoom if it is in force; says so unless silent. */
export async function clearPartZoom(silent = false) {
  const zone = state.partZoom;
  if (!zone) return;
  setZone(null);
  await applyPartZoomView();
  if (!silent) showToast(t('restoredFullPage'));
  else fadeZoneToast(zone);
}

/**
 * After a re-fit that left `zone`: puts it back at the new size, over the page just shown,
 * where the view still allows a zone (upright, no spread).
 */
export async function restoreZone(zone) {
  if (state.rotation !== 0 || spreadActive()) return;
  setZone(zone, { forgetBase: true });
  await applyPartZoomView();
}

// Pointer positions in the axes of the turned interface.
const viewportRect = () => ($('viewport') ?? document.documentElement).getBoundingClientRect();
export const logicalXFraction = (e) => logicalXFractionOf(state.rotation, viewportRect(), e.clientX, e.clientY);
export const logicalX = (e) => logicalXOf(state.rotation, viewportRect(), e.clientX, e.clientY);
export const logicalY = (e) => logicalYOf(state.rotation, e.clientX, e.clientY, window.innerWidth);
export const logicalViewportWidth = () => logicalViewportWidthOf(state.rotation, viewportRect());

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

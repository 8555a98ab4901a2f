// Zone zoom: one horizontal band of the current page (top, middle or bottom, 35 % of its
// height, overlapping at the borders) magnified to the width of the stage, for small print on
// an upright page. The clicks that pick a zone are the input's (input/stage-clicks.js).

import { state } from '../core/state.js';
import { els } from '../core/dom.js';
import { PAGE_EDGE_SEAM } from '../core/constants.js';
import { showToast } from '../core/toast.js';
import { zoneToastText, fadeZoneToast, setZone, keepWholePage, takeWholePage } from './zone-state.js';
import { emit } from '../core/events.js';
import { t } from '../../i18n.js';
import { cacheLookup, cacheStore } from '../view/render-cache.js';
import { pixelRatio } from '../view/geometry.js';
import { renderView, pageReleaser } from '../view/render.js';
import { renderOnPaper } from '../paper/drawing.js';
import { spreadActive } from '../spread/spread.js';
import {
  PART_ZONE_FRAC, isPartZone, partZoneSrcY, partSectionGeometry, partCacheKey, partRenderBoost,
} from './geometry.js';
import { settleStageLayout } from '../view/stage.js';
import { cleanupPartZoomDom, mountPageAtRest, mountPartZoom as dressHost } from './dressing.js';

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

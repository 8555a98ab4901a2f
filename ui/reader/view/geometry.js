// Pure geometry of the page view: the fit scale and the sizes of page and spread canvases.
// No DOM here, so node can check the numbers directly.

import { SIDE_RAIL, PAGE_EDGE_SEAM } from '../core/constants.js';

/** The fit never works with less room than this, so a tiny stage still gives a positive scale. */
export const MIN_AVAILABLE = 120;

/**
 * Layout pixels per PDF unit at which a page (or a row of `columns` such pages) fits the stage.
 * @param {{pageWidth:number, pageHeight:number, stageWidth:number, stageHeight:number, columns?:number}} m
 *   page size in PDF units at scale 1, the stage's inner size in layout pixels.
 */
export function fitScale({ pageWidth, pageHeight, stageWidth, stageHeight, columns = 1 }) {
  const availHeight = Math.max(MIN_AVAILABLE, stageHeight - 2 * PAGE_EDGE_SEAM);
  const availWidth = Math.max(MIN_AVAILABLE, stageWidth - 2 * SIDE_RAIL - 2 * PAGE_EDGE_SEAM);
  return Math.min(availHeight / pageHeight, availWidth / (pageWidth * columns));
}

/** Columns of the fit: two only when the spread view is on and there is a second page to pair. */
export function fitColumns(spreadOn, numPages) {
  return spreadOn && numPages > 1 ? 2 : 1;
}

/** The web view's device pixel ratio, 1 when it reports none (0, NaN, missing). */
export function pixelRatio(reported) {
  return Number.isFinite(reported) && reported > 0 ? reported : 1;
}

/**
 * The most device pixels (width × height) a canvas of the web engine holds; a larger canvas stays
 * blank. A page at a scale far beyond its fit (a huge poster after the fit of a small page) needs
 * more than this.
 */
export const MAX_CANVAS_AREA = 16384 * 16384;

/**
 * Device pixels per layout pixel to render a page of `cssWidth` × `cssHeight` layout pixels at:
 * the screen's ratio, lowered just enough to keep the bitmap within MAX_CANVAS_AREA. A page drawn
 * coarser and stretched to its size beats one left blank.
 */
export function renderDensity(cssWidth, cssHeight, ratio) {
  return ratio * canvasAreaShrink(cssWidth * cssHeight * ratio * ratio);
}

/** 1 for a bitmap of `area` pixels within MAX_CANVAS_AREA, else the side factor that brings it just under. */
function canvasAreaShrink(area) {
  return area <= MAX_CANVAS_AREA ? 1 : Math.sqrt((MAX_CANVAS_AREA - 1) / area) * (1 - 1e-9);
}

/**
 * Canvas sizes of a page rendered at display scale × ratio.
 * @param {number} viewportWidth width of the engine's viewport at that scale (device pixels, uncut)
 * @param {number} viewportHeight its height
 * @param {number} ratio device pixel ratio
 * @returns {{bitmapWidth:number, bitmapHeight:number, cssWidth:number, cssHeight:number}}
 */
export function pageCanvasGeometry(viewportWidth, viewportHeight, ratio) {
  return {
    bitmapWidth: Math.trunc(viewportWidth),
    bitmapHeight: Math.trunc(viewportHeight),
    cssWidth: Math.trunc(viewportWidth / ratio),
    cssHeight: Math.trunc(viewportHeight / ratio),
  };
}

/**
 * Sizes of the composite of two page canvases side by side, top-aligned, without a gap.
 * Each argument carries the geometry fields of `pageCanvasGeometry`.
 */
export function spreadCanvasGeometry(left, right) {
  return {
    bitmapWidth: left.bitmapWidth + right.bitmapWidth,
    bitmapHeight: Math.max(left.bitmapHeight, right.bitmapHeight),
    cssWidth: left.cssWidth + right.cssWidth,
    cssHeight: Math.max(left.cssHeight, right.cssHeight),
  };
}

/**
 * A composite's bitmap factor: 1, or less when the two bitmaps side by side would exceed
 * MAX_CANVAS_AREA, in which case both are drawn reduced by it.
 */
export function compositeShrink(bitmapWidth, bitmapHeight) {
  return canvasAreaShrink(bitmapWidth * bitmapHeight);
}

/** Width in device pixels of each of the two shading strips either side of the spine. */
export function spineShadeWidth(compositeBitmapWidth) {
  return Math.max(8, 0.012 * compositeBitmapWidth);
}

/** A cached render is reusable when it was made at (practically) the wanted scale. */
export const SCALE_TOLERANCE = 1e-6;
export function sameScale(a, b) {
  return Math.abs(a - b) < SCALE_TOLERANCE;
}

// The zoom factor's bounds, the one definition every part uses, and its label figure. Pure.

export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 4;

/** z kept within the zoom bounds; a value that is no number keeps `fallback`. */
export function clampZoom(z, fallback = 1) {
  if (typeof z !== 'number' || Number.isNaN(z)) return fallback;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, z));
}

/** The percentage the zoom label shows: the nearest whole number, halves upward. */
export function zoomPercent(z) {
  return Math.round(z * 100);
}

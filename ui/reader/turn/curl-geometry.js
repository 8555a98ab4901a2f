// Geometry and timing of the page-curl animation. Pure numbers, no DOM, so the
// drawing code in curl.js stays a thin translation of these rectangles into canvas calls.
// All lengths are in device pixels of the curl overlay's bitmap.

export const CURL_MIN_RADIUS = 36;
export const CURL_RADIUS_FRACTION = 0.1;
export const CURL_SHADOW_FACTOR = 0.9;
export const CURL_BEND_FACTOR = 0.5;
export const CURL_EDGE_LINE = 1.5;

/** Width of the paper cylinder for an overlay of width w. */
export function curlRadius(w) {
  return Math.max(CURL_MIN_RADIUS, CURL_RADIUS_FRACTION * w);
}

/** Fast start, gentle stop: u = 1 - (1 - p)^2 with p capped to [0, 1]. */
export function easeOutQuad(p) {
  const q = Math.min(1, Math.max(0, p));
  return 1 - (1 - q) * (1 - q);
}

/**
 * Roll position for a frame `elapsed` ms into a curl of `duration` ms.
 * Going back is the forward roll played backwards in time.
 */
export function curlRollPosition(elapsed, duration, dir) {
  const u = easeOutQuad(duration > 0 ? elapsed / duration : 1);
  return dir > 0 ? u : 1 - u;
}

/**
 * The rectangles of one curl frame for roll position t (0..1) on an overlay w wide.
 * Each part is null when nothing of it is on the overlay. The contact line xc moves
 * from w (roll just beyond the right edge) to -r (just beyond the left edge).
 */
export function curlFrameGeometry(w, t, r) {
  const xc = w - t * (w + r);
  const shadow = xc + r < w ? { x: xc + r, width: CURL_SHADOW_FACTOR * r } : null;
  let flat = null;
  let bend = null;
  if (xc > 0) {
    flat = { x: 0, width: Math.min(xc, w) };
    const bendWidth = CURL_BEND_FACTOR * r;
    bend = {
      x: Math.max(0, xc - bendWidth),
      width: Math.min(bendWidth, xc),
      gradientFrom: xc - bendWidth,
      gradientTo: xc,
    };
  }
  const cylinder = xc + r > 0 && xc < w
    ? { x: xc, width: r, edges: [xc, xc + r - CURL_EDGE_LINE] }
    : null;
  return { xc, shadow, flat, bend, cylinder };
}

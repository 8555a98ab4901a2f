// Zone zoom and the reading area's click zones as plain numbers: the three overlapping bands,
// the section's fit and size, its cache key, and which zone a click selects. No DOM here, so node can check the worked figures.


export const PART_ZONE_FRAC = 0.35;
export const PART_RENDER_BOOST = 1.5;
export const PART_ZONES = Object.freeze(['top', 'middle', 'bottom']);
export const PART_ZOOM_KEY = Object.freeze({ top: 'partTop', middle: 'partMiddle', bottom: 'partBottom' });
export const PART_ZONE_LETTER = Object.freeze({ top: 'U', middle: 'M', bottom: 'L' });
export const PART_ZONE_CLASSES = Object.freeze(PART_ZONES.map((z) => `part-${z}`));

// A band render larger than this is made at a lower boost: a scratch bitmap of hundreds of
// megapixels (a large page on a dense ultra-wide screen) fails or exhausts memory, while the
// band at the screen's own density is still sharp.
export const PART_SCRATCH_MAX_PIXELS = 2 ** 25;
export const PART_SCRATCH_MAX_SIDE = 16384;

export const isPartZone = (zone) => PART_ZONES.includes(zone);

/** First source row of a zone's band in a page rendered pageH rows high. */
export function partZoneSrcY(pageH, zone) {
  const band = PART_ZONE_FRAC * pageH;
  if (zone === 'bottom') return Math.max(0, pageH - band);
  if (zone === 'middle') return Math.max(0, (pageH - band) / 2);
  return 0;
}

/**
 * Fit and display size of a zone section.
 * @param {{availWidth:number, availHeight:number, pageWidth:number, pageHeight:number, baseScale:number}} m
 *   the available size (layout px), the page at scale 1 (PDF units), and the display scale in force.
 * The band fills the available width unless the height bounds it (a very wide stage); then it
 * keeps its proportions, narrower than the width, and is centred by the host.
 */
export function partSectionGeometry({ availWidth, availHeight, pageWidth, pageHeight, baseScale }) {
  const shownWidth = pageWidth * baseScale;
  const bandHeight = PART_ZONE_FRAC * pageHeight * baseScale;
  const byWidth = availWidth / shownWidth;
  const byHeight = availHeight / bandHeight;
  const fit = Math.min(byWidth, byHeight);
  return {
    fit,
    scale: baseScale * fit,
    // Computed from the bound itself where the width governs, so rounding never loses a column.
    displayWidth: byWidth <= byHeight ? availWidth : shownWidth * fit,
    displayHeight: bandHeight * fit,
  };
}

/** Cache key of a zone section, e.g. "pz12-top-0.35-1.65667-b1.5". */
export function partCacheKey(num, zone, scale) {
  return `pz${num}-${zone}-${PART_ZONE_FRAC}-${scale.toFixed(5)}-b${PART_RENDER_BOOST}`;
}

/**
 * The multiplier of the section scale × pixel ratio for the band render: the boost, lowered
 * only as far as needed to keep the band's scratch bitmap within the limits.
 * @param {number} width page width at section scale × ratio (device px)
 * @param {number} bandHeight band height at that scale
 */
export function partRenderBoost(width, bandHeight) {
  const w = width * PART_RENDER_BOOST;
  const h = bandHeight * PART_RENDER_BOOST;
  const byArea = Math.sqrt(PART_SCRATCH_MAX_PIXELS / Math.max(1, w * h));
  const bySide = PART_SCRATCH_MAX_SIDE / Math.max(1, w, h);
  return PART_RENDER_BOOST * Math.min(1, byArea, bySide);
}

/** Which zone a click selects at fraction f of the page's height from its top edge. */
export function pageClickZone(f) {
  if (f < PART_ZONE_FRAC) return 'top';
  if (f > 1 - PART_ZONE_FRAC) return 'bottom';
  return 'middle';
}

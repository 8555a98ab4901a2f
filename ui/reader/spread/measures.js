// The measures behind scanned-spread detection: which pages to sample, the ink profile of a
// sample render, the light binding seam (gutter) between two text blocks, and the verdict.
// Pure: node checks the thresholds on plain numbers and pixel arrays.

export const PRE_SPREAD_MIN_RATIO = 1.2;
export const PRE_SPREAD_STRONG_RATIO = 1.32;
export const PRE_SPREAD_RATIO_ONLY = 1.36;
export const PRE_SPREAD_SAMPLE_MIN_W = 180;
export const PRE_SPREAD_SAMPLE_MAX_W = 320;
export const PRE_SPREAD_MAX_SAMPLES = 6;
const VOTE_CONTRAST = 0.014;
const STRONG_CONTRAST = 0.02;
const VOTE_ASYMMETRY = 0.5;
const STRONG_ASYMMETRY = 0.45;
const ASYMMETRY_FLOOR = 0.02;

/**
 * Pages to analyse in a document of n pages. The cover is skipped (it is often a single
 * picture even in a scanned book) and the rest spread over the body.
 */
export function pagesToSampleForPreSpread(numPages) {
  const n = numPages;
  if (!(n > 1)) return [1];
  const quarters = [0.25, 0.5, 0.75].map((f) => Math.max(2, Math.ceil(f * n)));
  const list = [];
  for (const p of [2, 3, 4, 5, ...quarters]) {
    if (p >= 1 && p <= n && !list.includes(p)) list.push(p);
  }
  return list.slice(0, PRE_SPREAD_MAX_SAMPLES);
}

/** Columns of the sample render for a page this wide at scale 1. */
export function sampleWidthFor(pageWidth) {
  return Math.min(PRE_SPREAD_SAMPLE_MAX_W, Math.max(PRE_SPREAD_SAMPLE_MIN_W, Math.trunc(pageWidth)));
}

/**
 * Mean darkness of every column of an RGBA bitmap: 0 for white paper, 1 for black. Alpha is
 * ignored; the engine paints the paper white first.
 * @param {Uint8ClampedArray|Uint8Array} rgba cw × ch pixels, row by row
 */
export function inkProfile(rgba, cw, ch) {
  const sums = new Float64Array(cw);
  for (let y = 0; y < ch; y++) {
    let i = y * cw * 4;
    for (let x = 0; x < cw; x++, i += 4) {
      sums[x] += (255 - (0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2])) / 255;
    }
  }
  return Array.from(sums, (s) => (ch > 0 ? s / ch : 0));
}

/** Inclusive column ranges read from a sample cw columns wide. */
export function profileWindows(cw) {
  const c = Math.trunc(cw / 2);
  const b = Math.max(3, Math.trunc(0.07 * cw));
  const k = Math.max(2, Math.trunc(0.12 * cw));
  const left = Math.trunc(0.08 * cw);
  const right = Math.trunc(0.8 * cw);
  return {
    gutter: [Math.max(0, c - b), Math.min(cw - 1, c + b)],
    leftStrip: [left, left + k - 1],
    rightStrip: [right, right + k - 1],
    middle: c,
  };
}

const meanOf = (profile, from, to) => {
  let sum = 0;
  let n = 0;
  for (let x = Math.max(0, from); x <= Math.min(profile.length - 1, to); x++, n++) sum += profile[x];
  return n ? sum / n : 0;
};

/**
 * Gutter contrast (how much lighter the lightest column near the middle is than the two text
 * strips) and asymmetry (how unequal the two halves are, relative to the text's ink).
 */
export function profileMeasures(profile) {
  const cw = profile.length;
  const w = profileWindows(cw);
  let minInk = Infinity;
  for (let x = w.gutter[0]; x <= w.gutter[1]; x++) minInk = Math.min(minInk, profile[x]);
  const contentInk = (meanOf(profile, ...w.leftStrip) + meanOf(profile, ...w.rightStrip)) / 2;
  const leftHalf = meanOf(profile, 0, w.middle - 1);
  const rightHalf = meanOf(profile, w.middle, cw - 1);
  return {
    gutterContrast: contentInk - minInk,
    asymmetry: Math.abs(leftHalf - rightHalf) / Math.max(contentInk, ASYMMETRY_FLOOR),
  };
}

/**
 * The three flags of one page. A clearly wide page counts by its shape alone; a moderately
 * wide one needs a light seam between two similar halves.
 * @param {number} ratio width ÷ height at scale 1
 * @param {{gutterContrast:number, asymmetry:number}|null} m the measures, null when unmeasured
 */
export function preSpreadFlags(ratio, m) {
  const ratioOnly = ratio >= PRE_SPREAD_RATIO_ONLY;
  const measured = ratio >= PRE_SPREAD_MIN_RATIO && m !== null;
  const strong = ratio >= PRE_SPREAD_STRONG_RATIO
    && (ratioOnly || (measured && m.gutterContrast >= STRONG_CONTRAST && m.asymmetry < STRONG_ASYMMETRY));
  const preSpread = ratioOnly
    || (measured && m.gutterContrast >= VOTE_CONTRAST && m.asymmetry < VOTE_ASYMMETRY);
  return { preSpread, strong, ratioOnly };
}

/** A document is a scanned spread when one measured page is strong or two vote. */
export function isPreSpreadVerdict(results) {
  let votes = 0;
  for (const r of results) {
    if (r.strong) return true;
    if (r.preSpread) votes += 1;
  }
  return votes >= 2;
}

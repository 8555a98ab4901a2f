// Scanned-spread detection: renders a few sample pages small, reads their ink profile and
// decides whether every PDF page already shows two book pages. Nothing here touches the
// document at load; the canvas maker can be replaced where a test has no page.

import {
  PRE_SPREAD_MIN_RATIO, pagesToSampleForPreSpread, sampleWidthFor, inkProfile, profileMeasures,
  preSpreadFlags, isPreSpreadVerdict,
} from './measures.js';

const defaultCanvas = () => document.createElement('canvas');

/**
 * The measures of one PDF.js page: ratio and the flags preSpread, strong and ratioOnly, plus
 * gutterContrast and asymmetry for pages wide enough to be measured. Portrait pages are judged
 * by their shape and never rendered.
 */
export async function analyzePagePreSpread(page, { makeCanvas = defaultCanvas } = {}) {
  const unit = page.getViewport({ scale: 1 });
  const ratio = unit.width / unit.height;
  if (!(ratio >= PRE_SPREAD_MIN_RATIO)) return { ratio, ...preSpreadFlags(ratio, null) };

  const viewport = page.getViewport({ scale: sampleWidthFor(unit.width) / unit.width });
  const cw = Math.trunc(viewport.width);
  const ch = Math.trunc(viewport.height);
  const canvas = makeCanvas();
  canvas.width = cw;
  canvas.height = ch;
  // Read back once; the hint keeps the bitmap where reading it is cheap.
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  try {
    await page.render({ canvasContext: ctx, viewport }).promise;
    const measures = profileMeasures(inkProfile(ctx.getImageData(0, 0, cw, ch).data, cw, ch));
    return { ratio, ...measures, ...preSpreadFlags(ratio, measures) };
  } finally {
    // Release the bitmap at once instead of at the next collection.
    canvas.width = 0;
    canvas.height = 0;
  }
}

/** True when the PDF.js document is a scanned spread; samples that fail count for nothing. */
export async function detectPreSpread(doc, options = {}) {
  const results = [];
  for (const num of pagesToSampleForPreSpread(doc.numPages)) {
    try {
      results.push(await analyzePagePreSpread(await doc.getPage(num), options));
    } catch (err) {
      console.warn('pre-spread sample failed', num, err);
    }
  }
  return isPreSpreadVerdict(results);
}

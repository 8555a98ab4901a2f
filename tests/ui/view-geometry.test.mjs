import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  fitScale, fitColumns, pixelRatio, pageCanvasGeometry, spreadCanvasGeometry, spineShadeWidth,
  renderDensity, compositeShrink, MAX_CANVAS_AREA,
} from '../../ui/reader/view/geometry.js';

const close = (actual, expected, eps = 1e-9) =>
  assert.ok(Math.abs(actual - expected) < eps, `${actual} is not ${expected}`);

// A 600 × 800 page on a 1000 × 700 stage: room 878 × 694.
const page = { pageWidth: 600, pageHeight: 800, stageWidth: 1000, stageHeight: 700 };

test('single page: fit and canvas sizes at ratios 1 and 2', () => {
  const s = fitScale(page);
  close(s, 694 / 800); // 0.8675, height-bound
  assert.deepEqual(pageCanvasGeometry(600 * s, 800 * s, 1),
    { bitmapWidth: 520, bitmapHeight: 694, cssWidth: 520, cssHeight: 694 });
  // Rendered at scale × 2: the bitmap doubles, the display size stays.
  assert.deepEqual(pageCanvasGeometry(600 * s * 2, 800 * s * 2, 2),
    { bitmapWidth: 1041, bitmapHeight: 1388, cssWidth: 520, cssHeight: 694 });
});

test('spread: two-column fit, composite size and spine strips', () => {
  const s = fitScale({ ...page, columns: 2 });
  close(s, 878 / 1200); // 0.7316…, width-bound
  const one = pageCanvasGeometry(600 * s, 800 * s, 1);
  assert.deepEqual(one, { bitmapWidth: 439, bitmapHeight: 585, cssWidth: 439, cssHeight: 585 });
  const both = spreadCanvasGeometry(one, one);
  assert.deepEqual(both, { bitmapWidth: 878, bitmapHeight: 585, cssWidth: 878, cssHeight: 585 });
  close(spineShadeWidth(both.bitmapWidth), 10.536);
  assert.equal(spineShadeWidth(300), 8); // never narrower than 8 device pixels
});

test('composite of unequal pages takes the taller height', () => {
  const left = { bitmapWidth: 400, bitmapHeight: 500, cssWidth: 200, cssHeight: 250 };
  const right = { bitmapWidth: 300, bitmapHeight: 620, cssWidth: 150, cssHeight: 310 };
  assert.deepEqual(spreadCanvasGeometry(left, right),
    { bitmapWidth: 700, bitmapHeight: 620, cssWidth: 350, cssHeight: 310 });
});

test('a stage smaller than the margins still fits against 120 × 120', () => {
  const s = fitScale({ ...page, stageWidth: 100, stageHeight: 100 });
  close(s, 120 / 800);
  assert.ok(s > 0);
});

test('columns and device pixel ratio fall back sensibly', () => {
  assert.equal(fitColumns(true, 1), 1); // a one-page document in the spread view
  assert.equal(fitColumns(true, 2), 2);
  assert.equal(fitColumns(false, 9), 1);
  for (const [reported, ratio] of [[2, 2], [1.25, 1.25], [0, 1], [undefined, 1], [NaN, 1]]) {
    assert.equal(pixelRatio(reported), ratio, `reported ${reported}`);
  }
});

test('a page too large for one canvas is rendered coarser, at its full display size', () => {
  // A 14400 pt poster at the 1.2757 fit of an A4 page: 18370 layout pixels square.
  const side = 14400 * (1074 / 841.89);
  for (const ratio of [1, 2]) {
    const density = renderDensity(side, side, ratio);
    assert.ok(density < ratio, `ratio ${ratio}: density ${density}`);
    const size = pageCanvasGeometry(side * density, side * density, density);
    assert.ok(size.bitmapWidth * size.bitmapHeight <= MAX_CANVAS_AREA, JSON.stringify(size));
    assert.ok(size.bitmapWidth > 16300, JSON.stringify(size)); // no coarser than it must be
    assert.equal(size.cssWidth, Math.trunc(side));
  }
  // Pages that fit keep the screen's density: an A4 page at zoom 4, a tall strip.
  assert.equal(renderDensity(3038, 4296, 2), 2);
  assert.equal(renderDensity(254, 6350, 1), 1);
});

test('a spread of two pages too large for one canvas together is reduced to fit', () => {
  assert.equal(compositeShrink(878, 585), 1);
  const k = compositeShrink(16383 + 16383, 16383);
  assert.ok(Math.trunc((16383 + 16383) * k) * Math.trunc(16383 * k) <= MAX_CANVAS_AREA);
  assert.ok(k > 0.7);
});

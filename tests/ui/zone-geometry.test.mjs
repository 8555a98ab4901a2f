// Zone zoom geometry from the worked example, the page's click zones, the side zones, the
// logical axes of the turned interface, and the zoom rules.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  partZoneSrcY, partSectionGeometry, partCacheKey, partRenderBoost, pageClickZone, PART_ZONE_FRAC,
  PART_RENDER_BOOST,
} from '../../ui/reader/zone/geometry.js';
import { logicalXFractionOf, logicalXOf, logicalYOf, logicalViewportWidthOf } from '../../ui/reader/core/axes.js';
import { clampZoom, zoomPercent } from '../../ui/reader/core/zoom-rules.js';
import { wheelZoomStep, pointInRect, sideZoneTurn } from '../../ui/reader/input/key-map.js';

const close = (actual, expected, eps, what = '') =>
  assert.ok(Math.abs(actual - expected) < eps, `${what} ${actual} is not ${expected}`);

test('worked example: 600 × 800 page on a 1000 × 700 stage', () => {
  const baseScale = 694 / 800; // 0.8675, the page's fit
  const g = partSectionGeometry({ availWidth: 994, availHeight: 694, pageWidth: 600, pageHeight: 800, baseScale });
  close(600 * baseScale, 520.5, 1e-9, 'page width');
  close(PART_ZONE_FRAC * 800 * baseScale, 242.9, 1e-9, 'band');
  close(g.fit, 1.9097, 1e-4, 'fit');
  close(g.scale, 1.65667, 1e-5, 'scale');
  assert.equal(g.displayWidth, 994);
  assert.equal(Math.floor(g.displayHeight), 463);
  // At ratio 1 the page renders 1491 × 1988 and its band is 695.8 rows high.
  const renderScale = g.scale * 1 * PART_RENDER_BOOST;
  assert.equal(Math.trunc(600 * renderScale), 1491);
  const h = 800 * renderScale;
  assert.equal(Math.trunc(h), 1988);
  close(PART_ZONE_FRAC * h, 695.8, 0.05, 'band rows');
  close(partZoneSrcY(h, 'top'), 0, 1e-9);
  close(partZoneSrcY(h, 'middle'), 646.1, 0.05, 'middle');
  close(partZoneSrcY(h, 'bottom'), 1292.2, 0.05, 'bottom');
  assert.equal(partCacheKey(12, 'top', g.scale), 'pz12-top-0.35-1.65667-b1.5');
  // Small enough for the full boost.
  assert.equal(partRenderBoost(600 * g.scale, PART_ZONE_FRAC * 800 * g.scale), PART_RENDER_BOOST);
});

test('a very wide stage: the height bounds the band, which keeps its proportions', () => {
  const baseScale = 1;
  const g = partSectionGeometry({ availWidth: 3434, availHeight: 200, pageWidth: 600, pageHeight: 800, baseScale });
  close(g.displayHeight, 200, 1e-9);
  close(g.displayWidth / g.displayHeight, 600 / (0.35 * 800), 1e-9, 'aspect');
  assert.ok(g.displayWidth < 3434);
});

test('a band on a dense 4K screen is rendered at a lower boost, still above the screen density', () => {
  // A4 across 3834 layout px at ratio 2: the band is 7668 × 3798 device px before the boost.
  const boost = partRenderBoost(7668, 3798);
  assert.ok(boost < PART_RENDER_BOOST && boost >= 1, String(boost));
  assert.ok(7668 * boost * 3798 * boost <= 2 ** 25 + 1);
});

test('click zones on the page line up with the bands', () => {
  const cases = [[0, 'top'], [0.349, 'top'], [0.35, 'middle'], [0.5, 'middle'], [0.65, 'middle'],
    [0.6500001, 'bottom'], [1, 'bottom']];
  for (const [f, zone] of cases) assert.equal(pageClickZone(f), zone, String(f));
  const rect = { left: 10, right: 110, top: 20, bottom: 220 };
  assert.equal(pointInRect(10, 220, rect), true); // edges count as on the page
  assert.equal(pointInRect(9.9, 100, rect), false);
});

test('side zones: the outer tenths of the logical width', () => {
  const cases = [[0.05, -1], [0.0999, -1], [0.1, 0], [0.5, 0], [0.9, 0], [0.9001, 1]];
  for (const [fx, dir] of cases) assert.equal(sideZoneTurn(fx), dir, String(fx));
});

test('logical axes at 0, 90 and 270 on a 1920 × 1080 window', () => {
  const rect = { left: 0, top: 0, right: 1920, bottom: 1080, width: 1920, height: 1080 };
  // At 90, a click 50 px below the top of the screen is near the logical left edge.
  close(logicalXFractionOf(90, rect, 900, 50), 50 / 1080, 1e-12);
  assert.equal(sideZoneTurn(logicalXFractionOf(90, rect, 900, 50)), -1);
  assert.equal(logicalViewportWidthOf(90, rect), 1080);
  assert.equal(logicalXOf(90, rect, 900, 50), 50);
  assert.equal(logicalYOf(90, 1900, 50, 1920), 20);
  // At 270 the logical x runs up the screen.
  close(logicalXFractionOf(270, rect, 900, 50), 1 - 50 / 1080, 1e-12);
  assert.equal(logicalXOf(270, rect, 900, 50), 1030);
  assert.equal(logicalYOf(270, 30, 50, 1920), 30);
  assert.equal(logicalViewportWidthOf(270, rect), 1080);
  // Upright.
  close(logicalXFractionOf(0, rect, 96, 500), 0.05, 1e-12);
  assert.equal(logicalViewportWidthOf(0, rect), 1920);
});

test('zoom: clamping and labels', () => {
  assert.equal(clampZoom(5), 4);
  assert.equal(clampZoom(0.2), 0.5);
  assert.equal(clampZoom(1.25), 1.25);
  assert.equal(clampZoom(Number.NaN, 1.5), 1.5);
  assert.deepEqual([4, 0.5, 1, 0.125].map(zoomPercent), [400, 50, 100, 13]);
  // Wheel steps up from 1: three give 133 %, the fourteenth 380 %, the fifteenth the bound.
  let z = 1;
  const labels = [];
  for (let i = 1; i <= 15; i++) { z = wheelZoomStep(z, -1); labels.push(zoomPercent(z)); }
  assert.equal(labels[2], 133);
  assert.equal(labels[13], 380);
  assert.equal(z, 4);
});

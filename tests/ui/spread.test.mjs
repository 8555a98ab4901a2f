// Spread pairing and the scanned-spread measures: sample lists, flags at their thresholds,
// the columns a 320-column sample reads, the verdict, and detection over a stand-in document
// (which pages get rendered at all).
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spreadStartOf, visiblePagesOf } from '../../ui/reader/spread/pages.js';
import {
  pagesToSampleForPreSpread, profileWindows, profileMeasures, preSpreadFlags, isPreSpreadVerdict,
  inkProfile, sampleWidthFor,
} from '../../ui/reader/spread/measures.js';
import { analyzePagePreSpread, detectPreSpread } from '../../ui/reader/spread/detect.js';

describe('spread views', () => {
  test('views of 5 and 6 pages: cover alone, then pairs; a last page without partner alone', () => {
    const views = (n) => {
      const seen = [];
      for (let p = 1; p <= n; p++) {
        const v = visiblePagesOf(n, spreadStartOf(p, true), true);
        if (!seen.some((s) => s[0] === v[0])) seen.push(v);
      }
      return seen;
    };
    assert.deepEqual(views(5), [[1], [2, 3], [4, 5]]);
    assert.deepEqual(views(6), [[1], [2, 3], [4, 5], [6]]);
  });

  test('spreadStart and the single-page view', () => {
    assert.deepEqual([7, 2, 1, 0].map((p) => spreadStartOf(p, true)), [6, 2, 1, 1]);
    assert.equal(spreadStartOf(7, false), 7);
    assert.deepEqual(visiblePagesOf(6, 5, false), [5]);
    assert.deepEqual(visiblePagesOf(null, 3, true), []);
    assert.deepEqual(visiblePagesOf(1, 1, true), [1]);
  });
});

describe('scanned-spread measures', () => {
  test('sample lists', () => {
    const cases = [
      [1, [1]], [2, [2]], [6, [2, 3, 4, 5]], [10, [2, 3, 4, 5, 8]], [12, [2, 3, 4, 5, 6, 9]],
      [20, [2, 3, 4, 5, 10, 15]], [21, [2, 3, 4, 5, 6, 11]], [100, [2, 3, 4, 5, 25, 50]], [0, [1]],
    ];
    for (const [n, list] of cases) assert.deepEqual(pagesToSampleForPreSpread(n), list, `${n} pages`);
  });

  test('a 320-column sample: gutter 138–182, strips 25–62 and 256–293', () => {
    const w = profileWindows(320);
    assert.deepEqual(w.gutter, [138, 182]);
    assert.deepEqual(w.leftStrip, [25, 62]);
    assert.deepEqual(w.rightStrip, [256, 293]);
    assert.deepEqual([100, 180, 250, 320, 500].map(sampleWidthFor), [180, 180, 250, 320, 320]);
  });

  test('flags at the thresholds', () => {
    const seam = { gutterContrast: 0.021, asymmetry: 0.3 };
    const cases = [
      // ratio, measures, preSpread, strong, ratioOnly
      [1.19, seam, false, false, false],
      [1.2, seam, true, false, false],
      [1.25, { gutterContrast: 0.015, asymmetry: 0.2 }, true, false, false],
      [1.25, { gutterContrast: 0.013, asymmetry: 0.2 }, false, false, false],
      [1.25, { gutterContrast: 0.05, asymmetry: 0.5 }, false, false, false],
      [1.33, seam, true, true, false],
      [1.33, { gutterContrast: 0.019, asymmetry: 0.3 }, true, false, false],
      [1.33, { gutterContrast: 0.03, asymmetry: 0.45 }, true, false, false],
      [1.36, { gutterContrast: 0, asymmetry: 3 }, true, true, true],
      [1.4, null, true, true, true],
    ];
    for (const [ratio, m, preSpread, strong, ratioOnly] of cases) {
      assert.deepEqual(preSpreadFlags(ratio, m), { preSpread, strong, ratioOnly }, `${ratio} ${JSON.stringify(m)}`);
    }
  });

  test('verdict: one strong page, or two votes', () => {
    const vote = { preSpread: true, strong: false };
    const none = { preSpread: false, strong: false };
    assert.equal(isPreSpreadVerdict([none, { preSpread: true, strong: true }]), true);
    assert.equal(isPreSpreadVerdict([vote, none, none]), false);
    assert.equal(isPreSpreadVerdict([vote, none, vote]), true);
    assert.equal(isPreSpreadVerdict([]), false);
  });

  test('ink profile and measures of two text blocks with a white seam', () => {
    // 320 × 2 pixels: grey text columns on both halves, white around the middle.
    const cw = 320;
    const ch = 2;
    const rgba = new Uint8ClampedArray(cw * ch * 4).fill(255);
    for (let y = 0; y < ch; y++) {
      for (let x = 0; x < cw; x++) {
        const text = (x >= 20 && x < 140) || (x >= 180 && x < 300);
        if (!text) continue;
        const i = (y * cw + x) * 4;
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 204; // ink 0.2
      }
    }
    const profile = inkProfile(rgba, cw, ch);
    assert.ok(Math.abs(profile[30] - 0.2) < 1e-9 && profile[160] === 0);
    const m = profileMeasures(profile);
    assert.ok(Math.abs(m.gutterContrast - 0.2) < 1e-9);
    assert.ok(m.asymmetry < 1e-9);
    // One half blank: lopsided, whatever the seam.
    const lopsided = profileMeasures(profile.map((v, x) => (x < 160 ? v : 0)));
    assert.ok(lopsided.asymmetry > 0.5);
  });
});

describe('detection over a stand-in document', () => {
  // Pages of given ratios; rendering one records its number. A page of ratio `broken` fails.
  function standInDoc(ratios) {
    const rendered = [];
    const doc = {
      numPages: ratios.length,
      async getPage(n) {
        const ratio = ratios[n - 1];
        if (ratio === 'broken') throw new Error('bad page');
        return {
          getViewport: ({ scale }) => ({ width: 600 * ratio * scale, height: 600 * scale }),
          render: () => { rendered.push(n); return { promise: Promise.resolve() }; },
        };
      },
    };
    return { doc, rendered };
  }
  // A blank white sample: no seam to find, so only the shape can count.
  const makeCanvas = () => ({
    width: 0,
    height: 0,
    getContext() {
      const c = this;
      return { getImageData: () => ({ data: new Uint8ClampedArray(c.width * c.height * 4).fill(255) }) };
    },
  });

  test('portrait pages are judged by their shape, never rendered', async () => {
    const { doc, rendered } = standInDoc(Array(500).fill(0.707));
    assert.equal(await detectPreSpread(doc, { makeCanvas }), false);
    assert.deepEqual(rendered, []);
    const page = await doc.getPage(1);
    const m = await analyzePagePreSpread(page, { makeCanvas });
    assert.deepEqual({ ...m, ratio: undefined }, { ratio: undefined, preSpread: false, strong: false, ratioOnly: false });
  });

  test('one clearly wide sample decides; unreadable samples count for nothing', async () => {
    const wide = standInDoc([0.7, 'broken', 0.7, 1.4, 0.7, 0.7]);
    assert.equal(await detectPreSpread(wide.doc, { makeCanvas }), true);
    assert.deepEqual(wide.rendered, [4]);
    const broken = standInDoc([1.4, 'broken', 'broken']);
    assert.equal(await detectPreSpread(broken.doc, { makeCanvas }), false);
  });
});

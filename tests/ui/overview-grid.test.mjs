// The overview's grid as numbers, and the thumbnails it keeps within their memory bound.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  GRID, columnsFor, gridLayout, cardPosition, rowsOnScreen, drawPlan, keyMove, keepInView, scrollToShow, thumbFit, wheelDistance, glideStep, glideTarget,
} from '../../ui/reader/overview/grid.js';
import { thumbStore, bitmapBytes, THUMB_MEMORY_BOUND } from '../../ui/reader/overview/thumb-store.js';

// The maths with small cards, where a screen holds many: the reader's own sizes are the last case.
const SMALL = { ...GRID, minCard: 132, maxCard: 220 };

test('columns for a width: as many cards of the least width as fit, never none', () => {
  const cases = [
    // width, columns: (width - 2 × 28 + 20) / (132 + 20)
    [1100, 7], [1099, 6], [948, 6], [947, 5], [400, 2], [200, 1], [60, 1], [0, 1],
  ];
  for (const [width, want] of cases) assert.equal(columnsFor(width, SMALL), want, `width ${width}`);
});

test('the layout of a grid: card size, rows, scroll height, rows in view', () => {
  const cases = [
    // A4 pages in a 1100 × 800 window less its scroll bar: six cards of 155, rows of 219 + 26 + 18.
    [{ width: 1090, height: 800, count: 600, aspect: 841.89 / 595.28 },
      { columns: 6, cardWidth: 155, thumbHeight: 219, rowHeight: 263, rows: 100, rowsInView: 4, inset: 30 }],
    // A narrow window: one card at most maxCard wide, centred.
    [{ width: 300, height: 600, count: 3, aspect: 1 }, { columns: 1, cardWidth: 220, thumbHeight: 220, rows: 3, inset: 40 }],
    // Wide pages keep a box of at least half the card's width; an unknown shape is taken as A4.
    [{ width: 1090, height: 800, count: 7, aspect: 0.1 }, { columns: 6, thumbHeight: 78, rows: 2 }],
    [{ width: 1090, height: 800, count: 1, aspect: NaN }, { thumbHeight: 219, rows: 1 }],
  ];
  for (const [input, want] of cases) {
    const layout = gridLayout(input, SMALL);
    for (const [k, v] of Object.entries(want)) assert.equal(layout[k], v, `${JSON.stringify(input)} ${k}`);
  }
  const l = gridLayout(cases[0][0], SMALL);
  assert.equal(l.scrollHeight, 100 * 263 - GRID.rowGap + 2 * GRID.padding);
  assert.deepEqual(cardPosition(1, l), { top: 28, start: 30 });
  assert.deepEqual(cardPosition(8, l), { top: 28 + 263, start: 30 + 175 });
});

test("the reader's cards: a first screen of few, large thumbnails, full screen and in the default window", () => {
  const cases = [
    // width (less the scroll bar) × height: columns, card width, cards the first screen draws
    [{ width: 1910, height: 1080 }, { columns: 7, cardWidth: 247, visible: 21 }],
    [{ width: 1090, height: 800 }, { columns: 4, cardWidth: 243, visible: 12 }],
  ];
  for (const [size, want] of cases) {
    const l = gridLayout({ ...size, count: 600, aspect: 841.89 / 595.28 });
    const { visible } = drawPlan(0, l, 1);
    assert.deepEqual({ columns: l.columns, cardWidth: l.cardWidth, visible: visible.last - visible.first + 1 }, want, JSON.stringify(size));
  }
});

test('rows on screen and the range to draw: on screen first, then one screen ahead the way the grid travels', () => {
  const l = gridLayout({ width: 1090, height: 800, count: 600, aspect: Math.SQRT2 }, SMALL);
  assert.deepEqual(rowsOnScreen(0, l), { first: 0, last: 3 });
  assert.deepEqual(rowsOnScreen(28 + 263 * 10, l), { first: 10, last: 13 });

  const top = drawPlan(0, l, 1);
  assert.deepEqual(top.visible, { first: 1, last: 24 });
  assert.deepEqual(top.cards, { first: 1, last: 30 });
  assert.deepEqual(top.draw, Array.from({ length: 48 }, (_, i) => i + 1));

  const up = drawPlan(28 + 263 * 50, l, -1);
  assert.deepEqual(up.visible, { first: 301, last: 324 });
  assert.deepEqual(up.cards, { first: 295, last: 330 });
  assert.deepEqual(up.draw.slice(0, 24), Array.from({ length: 24 }, (_, i) => 301 + i));
  assert.deepEqual(up.draw.slice(24, 27), [300, 299, 298]);
  assert.equal(up.draw.at(-1), 277);

  // At the end nothing lies ahead; the last row may be short.
  const end = drawPlan(l.scrollHeight - l.height, l, 1);
  assert.equal(end.visible.last, 600);
  assert.equal(end.draw.at(-1), 600);
  assert.equal(end.cards.last, 600);
  // A document of fewer pages than a screen.
  const small = drawPlan(0, gridLayout({ width: 1090, height: 800, count: 5, aspect: 1.4 }, SMALL), 1);
  assert.deepEqual([small.visible, small.cards, small.draw], [{ first: 1, last: 5 }, { first: 1, last: 5 }, [1, 2, 3, 4, 5]]);
});

test('keyboard moves in the grid, mirrored right to left, stopping at the ends', () => {
  const l = gridLayout({ width: 1090, height: 800, count: 600, aspect: Math.SQRT2 }, SMALL);
  const cases = [
    [10, 'right', false, 11], [10, 'left', false, 9], [10, 'right', true, 9], [10, 'left', true, 11],
    [10, 'down', false, 16], [10, 'up', false, 4], [3, 'up', false, 1], [598, 'down', false, 600],
    [1, 'left', false, 1], [600, 'right', false, 600],
    // A screen of four rows moves three rows, so a row stays in sight.
    [10, 'pageDown', false, 28], [30, 'pageUp', false, 12], [5, 'pageUp', false, 1],
    [300, 'first', false, 1], [3, 'last', false, 600], [7, 'sideways', false, 7],
  ];
  for (const [p, move, rtl, want] of cases) assert.equal(keyMove(p, move, l, rtl), want, `${p} ${move} rtl ${rtl}`);
  // After a screen's scroll the focus stays in its column, in a row wholly on screen.
  const at = (row) => 28 + row * l.rowHeight;
  const keep = [
    [28, at(3), 28], [10, at(3), 22], [100, at(3), 34], [20, at(3), 20], [20, at(3) + 10, 26], [600, l.scrollHeight - l.height, 600],
  ];
  for (const [p, top, want] of keep) assert.equal(keepInView(p, top, l), want, `${p} at ${top}`);
});

test('a wheel event as a distance: pixels as given, lines and screens converted, nonsense none', () => {
  for (const [deltaY, mode, want] of [[53, 0, 53], [-120, 0, -120], [3, 1, 120], [-1, 2, -800], [NaN, 0, 0], [Infinity, 1, 0]]) {
    assert.equal(wheelDistance(deltaY, mode, 800), want, `${deltaY} in mode ${mode}`);
  }
});

test('scrolling to show a page: centred when opening, else only as far as needed', () => {
  const l = gridLayout({ width: 1090, height: 800, count: 600, aspect: Math.SQRT2 }, SMALL);
  const cardHeight = l.rowHeight - GRID.rowGap;
  assert.equal(scrollToShow(1, 500, l, { centre: true }), 0);
  assert.equal(scrollToShow(600, 0, l, { centre: true }), l.scrollHeight - l.height);
  const row50 = 28 + 50 * l.rowHeight;
  assert.equal(scrollToShow(301, 0, l, { centre: true }), Math.round(row50 + cardHeight / 2 - 400));
  assert.equal(scrollToShow(8, 0, l), 0);
  assert.equal(scrollToShow(301, 0, l), row50 + cardHeight + 28 - 800);
  assert.equal(scrollToShow(1, 1000, l), 0);
  assert.equal(scrollToShow(301, row50 + 50, l), row50 - 28);
});

test('a thumbnail fits its box with the page shape kept', () => {
  const l = gridLayout({ width: 1090, height: 800, count: 10, aspect: Math.SQRT2 }, SMALL);
  assert.deepEqual(thumbFit(595.28, 841.89, l), { width: 154, height: 219 });
  assert.deepEqual(thumbFit(841.89, 595.28, l), { width: 155, height: 109 });
});

test('the thumbnails kept stay within the bound, furthest from the screen given back first', () => {
  const released = [];
  const store = thumbStore({ bound: 10 * bitmapBytes(10, 10), release: (b) => released.push(b) });
  for (let p = 1; p <= 12; p += 1) store.put(p, `bitmap-${p}`, bitmapBytes(10, 10));
  assert.equal(store.size, 12);
  // On screen: pages 4 to 5; 12 and 11 lie furthest.
  assert.deepEqual(store.trim(4, 5), [12, 11]);
  assert.deepEqual(released, ['bitmap-12', 'bitmap-11']);
  assert.equal(store.bytes, 10 * 400);
  assert.deepEqual(store.trim(4, 5), []);
  // Pages on screen stay even above the bound.
  const small = thumbStore({ bound: 400, release: () => {} });
  for (const p of [1, 2, 3]) small.put(p, p, 400);
  assert.deepEqual(small.trim(1, 3), []);
  assert.deepEqual(small.trim(2, 2), [1, 3].slice(0, 2));
  // Replacing a page's bitmap gives the old one back; clearing gives back all.
  store.put(4, 'again', 400);
  assert.ok(released.includes('bitmap-4'));
  store.clear();
  assert.equal(store.size, 0);
  assert.equal(store.bytes, 0);
  assert.equal(THUMB_MEMORY_BOUND, 64 * 1024 * 1024);
});

test('a glide: slows to a stop, no faster than a screen per 150 ms; a held key keeps it two screens ahead', () => {
  const steps = [
    // position, target, dt, screen: next
    [0, 800, 16, 800, 85], // the speed bound: 800 × 16 / 150
    [700, 800, 16, 800, 741], // the approach: 100 × (1 − e^(−16/30))
    [799, 800, 16, 800, 800], [800, 800, 16, 800, 800],
    [0, 800, 0, 800, 8], [0, 800, -20, 800, 8], // at least a hundredth of the screen
    [800, 0, 16, 800, 715], [0, 800, 1000, 800, 800],
  ];
  for (const [position, target, dt, screen, want] of steps) {
    assert.equal(glideStep(position, target, dt, screen), want, `${position} → ${target}, ${dt} ms`);
  }
  // A whole glide at 60 frames/s: there within a quarter of a second, never backwards.
  let at = 0;
  let frames = 0;
  while (at !== 800 && frames < 100) {
    const next = glideStep(at, 800, 1000 / 60, 800);
    assert.ok(next > at);
    at = next;
    frames += 1;
  }
  assert.ok(frames <= 15, `${frames} frames`);

  const targets = [
    // position, target, distance: next target
    [0, 0, 800, 800], [0, 800, 800, 1600], [0, 1600, 800, 1600], [100, 1600, 800, 1700],
    [1600, 800, -800, 0], [1600, 0, -800, 0], [1600, 2400, -800, 1600],
  ];
  for (const [position, target, distance, want] of targets) {
    assert.equal(glideTarget(position, target, distance), want, `${position}, ${target} ${distance > 0 ? '+' : ''}${distance}`);
  }
});

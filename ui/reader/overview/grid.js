// The overview's grid as numbers: how many columns a width holds, the size of a card, which
// rows are on screen, which pages to keep as cards and which to draw, where a key moves the
// focus and where the grid must scroll to show a page. Pure: no DOM, so node checks it.

/** Measures of the grid in layout pixels. */
export const GRID = Object.freeze({
  padding: 28,
  gap: 20,
  // A card is never narrower than this; the width left over is shared among the columns. Each
  // thumbnail costs the engine nearly a whole page's drawing (its text glyph by glyph), so a
  // first screen of fewer, larger cards comes sooner: 21 at 1920 × 1080, 12 at 1100 × 800,
  // where cards of 132 made 60 and 24 (bench/README.md, the overview).
  minCard: 240,
  maxCard: 280,
  // The page number under the thumbnail, with its space above.
  label: 26,
  rowGap: 18,
});

// Taller or wider pages than this share of their width fit a card of this shape: the
// thumbnail box keeps one shape for the whole grid (pages are not measured ahead).
const MIN_ASPECT = 0.5;
const MAX_ASPECT = 2;

/** How many cards of at least `minCard` (and their gaps) fit across `width`; at least one. */
export function columnsFor(width, g = GRID) {
  const inner = width - 2 * g.padding;
  return Math.max(1, Math.floor((inner + g.gap) / (g.minCard + g.gap)));
}

/**
 * The whole layout for a grid `width` × `height` of `count` pages whose thumbnail box has the
 * shape `aspect` (height ÷ width of a page): columns, card width, thumbnail height, the height
 * of one row (card and gap), the rows in all, the scroll height, and the rows a screen shows.
 */
export function gridLayout({ width, height, count, aspect }, g = GRID) {
  const columns = columnsFor(width, g);
  const inner = Math.max(1, width - 2 * g.padding);
  const cardWidth = Math.min(g.maxCard, Math.max(1, Math.floor((inner - (columns - 1) * g.gap) / columns)));
  const shape = Math.min(MAX_ASPECT, Math.max(MIN_ASPECT, Number.isFinite(aspect) && aspect > 0 ? aspect : Math.SQRT2));
  const thumbHeight = Math.round(cardWidth * shape);
  const rowHeight = thumbHeight + g.label + g.rowGap;
  const rows = Math.ceil(Math.max(0, count) / columns);
  // A row of cards narrower than the grid stands in its middle.
  const used = columns * cardWidth + (columns - 1) * g.gap;
  const inset = Math.max(g.padding, Math.floor((width - used) / 2));
  return {
    columns, cardWidth, thumbHeight, rowHeight, rows, inset, count, width, height,
    scrollHeight: rows * rowHeight - g.rowGap + 2 * g.padding,
    rowsInView: Math.max(1, Math.ceil(height / rowHeight)),
  };
}

/** Row and column (from 0) of page `p` (from 1). */
export const cellOf = (p, layout) => ({ row: Math.floor((p - 1) / layout.columns), col: (p - 1) % layout.columns });

/**
 * Where the card of page `p` lies: `top` from the grid's top, `start` from its starting edge
 * (left, or right in a right-to-left language).
 */
export function cardPosition(p, layout, g = GRID) {
  const { row, col } = cellOf(p, layout);
  return { top: g.padding + row * layout.rowHeight, start: layout.inset + col * (layout.cardWidth + g.gap) };
}

const clampPage = (p, count) => Math.min(count, Math.max(1, p));

/** The first and last row any part of which is on screen at `scrollTop`. */
export function rowsOnScreen(scrollTop, layout, g = GRID) {
  if (layout.rows === 0) return { first: 0, last: -1 };
  const top = Math.max(0, scrollTop - g.padding);
  const first = Math.min(layout.rows - 1, Math.floor(top / layout.rowHeight));
  const last = Math.min(layout.rows - 1, Math.floor((top + layout.height) / layout.rowHeight));
  return { first, last };
}

/** Pages of rows `first` to `last` (clipped to the document). */
function pagesOfRows(first, last, layout) {
  const from = Math.max(0, first) * layout.columns + 1;
  const to = Math.min(layout.count, (last + 1) * layout.columns);
  return { first: from, last: Math.max(from - 1, to) };
}

/**
 * The pages on screen, the pages to keep as cards (those on screen and a row either side, so a
 * card is there before it scrolls in) and the pages to draw in order: on screen first, top to
 * bottom, then one screen ahead in the direction of travel (`dir` 1 down, -1 up).
 */
export function drawPlan(scrollTop, layout, dir = 1, g = GRID) {
  const { first, last } = rowsOnScreen(scrollTop, layout, g);
  const visible = pagesOfRows(first, last, layout);
  const cards = pagesOfRows(first - 1, last + 1, layout);
  const screen = last - first + 1;
  const ahead = dir < 0 ? pagesOfRows(first - screen, first - 1, layout) : pagesOfRows(last + 1, last + screen, layout);
  const order = [];
  for (let p = visible.first; p <= visible.last; p += 1) order.push(p);
  if (dir < 0) for (let p = ahead.last; p >= ahead.first; p -= 1) order.push(p);
  else for (let p = ahead.first; p <= ahead.last; p += 1) order.push(p);
  return { visible, cards, draw: order };
}

/**
 * Where a grid key moves the focus from page `p`: "left", "right" (mirrored when `rtl`), "up",
 * "down" by a row, "pageUp", "pageDown" by a screen of rows, "first", "last". A move past an
 * edge stops at the first or last page.
 */
export function keyMove(p, move, layout, rtl = false) {
  const { columns, count } = layout;
  const screen = Math.max(1, layout.rowsInView - 1) * columns;
  const along = rtl ? -1 : 1;
  const steps = {
    left: -along, right: along, up: -columns, down: columns, pageUp: -screen, pageDown: screen,
  };
  if (move === 'first') return 1;
  if (move === 'last') return count;
  if (!(move in steps)) return p;
  return clampPage(p + steps[move], count);
}

/**
 * Page `p` moved, in its column, into the rows wholly on screen at `scrollTop` (a screen that
 * shows no whole row counts the rows it shows in part): where the focus lands after the grid
 * scrolled by a screen.
 */
export function keepInView(p, scrollTop, layout, g = GRID) {
  const cardHeight = layout.rowHeight - g.rowGap;
  const part = rowsOnScreen(scrollTop, layout, g);
  let first = Math.max(0, Math.ceil((scrollTop - g.padding) / layout.rowHeight));
  let last = Math.min(layout.rows - 1, Math.floor((scrollTop + layout.height - g.padding - cardHeight) / layout.rowHeight));
  if (first > last) ({ first, last } = part);
  const { row, col } = cellOf(p, layout);
  const inRow = Math.min(last, Math.max(first, row));
  return clampPage(inRow * layout.columns + col + 1, layout.count);
}

/**
 * The scroll offset that shows page `p`'s card: unchanged when it is wholly on screen, else the
 * nearest that shows it; `centre` puts its row in the middle of the screen (the opening).
 */
export function scrollToShow(p, scrollTop, layout, { centre = false } = {}, g = GRID) {
  const { top } = cardPosition(p, layout, g);
  const cardHeight = layout.rowHeight - g.rowGap;
  const max = Math.max(0, layout.scrollHeight - layout.height);
  let next = scrollTop;
  if (centre) next = top + cardHeight / 2 - layout.height / 2;
  else if (top < scrollTop) next = top - g.padding;
  else if (top + cardHeight > scrollTop + layout.height) next = top + cardHeight + g.padding - layout.height;
  return Math.round(Math.min(max, Math.max(0, next)));
}

/** The thumbnail's size in layout pixels: a page of `pageWidth` × `pageHeight` fitted in the box. */
export function thumbFit(pageWidth, pageHeight, layout) {
  const k = Math.min(layout.cardWidth / pageWidth, layout.thumbHeight / pageHeight);
  return { width: Math.max(1, Math.floor(pageWidth * k)), height: Math.max(1, Math.floor(pageHeight * k)) };
}

// A wheel event given in lines moves this many layout pixels a line.
const WHEEL_LINE = 40;

/**
 * How far a wheel event moves the grid, in layout pixels: its `deltaY` in pixels, in lines, or
 * in screens of `height` (`deltaMode` 0, 1, 2).
 */
export function wheelDistance(deltaY, deltaMode, height) {
  if (!Number.isFinite(deltaY)) return 0;
  if (deltaMode === 1) return deltaY * WHEEL_LINE;
  if (deltaMode === 2) return deltaY * height;
  return deltaY;
}

/**
 * One frame of a glide from `position` toward `target`, `dt` ms after the last: an approach that
 * slows to a stop (the distance left shrinks by 1 − e^(−dt/τ)), no faster than a screen of
 * `screen` pixels per `screenMs`. Whole pixels; at least a hundredth of a screen a frame (and
 * one pixel) until it is there, so the end does not creep.
 */
export function glideStep(position, target, dt, screen, { tau = 30, screenMs = 150 } = {}) {
  const left = target - position;
  if (left === 0) return target;
  const time = Math.max(0, dt);
  const approach = Math.abs(left) * (1 - Math.exp(-time / tau));
  const least = Math.max(1, Math.round(screen / 100));
  const step = Math.max(least, Math.round(Math.min(approach, (screen * time) / screenMs)));
  return Math.abs(left) <= step ? target : position + Math.sign(left) * step;
}

/**
 * Where a glide goes after one more move of `distance` (a screen, either way): its `target`
 * moved on, but never more than two moves ahead of `position`, so a held key scrolls at the
 * glide's pace and stops soon after it is let go.
 */
export function glideTarget(position, target, distance) {
  const next = target + distance;
  const lead = 2 * Math.abs(distance);
  return Math.min(position + lead, Math.max(position - lead, next));
}

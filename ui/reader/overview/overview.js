// The overview: every page of the open document as a card in a full-window grid, to find a page
// by its look. Only the cards near the screen exist, reused as the grid scrolls; their
// thumbnails come from thumbs.js. A card chosen shows its page and closes the grid.

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { showPage, focusReader } from '../view/render.js';
import { visiblePages } from '../spread/spread.js';
import { isBookmarked } from '../panels/bookmarks.js';
import { t } from '../../i18n.js';
import {
  GRID, gridLayout, drawPlan, cardPosition, keyMove, keepInView, scrollToShow, wheelDistance, glideStep, glideTarget,
} from './grid.js';
import { wantThumbs, thumbFor, stopThumbs, forgetThumbs, onThumbDrawn } from './thumbs.js';
import { noteScroll, SCROLL_QUIET_MS } from './thumb-pace.js';

// A page chosen in the grid is shown as a jump: the direct display, in this one call, so the
// reading position's own setter can take its place.
const displayChosen = (page) => showPage(page);

// Painting on the processor, scrolling a box of the window repaints all of it every frame;
// scrolling the document itself moves what stays on screen and paints only the strip scrolled
// in (a fifth of the cost a frame, bench/README.md). So upright, the open grid leaves the
// fixed, turnable container for the document's flow and the document scrolls it (the root's
// class `overview-scrolls-page` hides the reading area beneath, whose fixed layers would bring
// the whole repaint back). A turned interface keeps the grid in its container, turned with
// it, where it scrolls in its own box.
const PAGE_SCROLL_CLASS = 'overview-scrolls-page';

let box = null;
let grid = null;
let sizer = null;
let home = null;
let pageScrolls = false;
let glide = null;
let open = false;
// The document the grid shows and the shape of its thumbnail box (that of the page read when
// it opened).
let shownDoc = null;
let aspect = Math.SQRT2;
let layout = null;
let lastTop = 0;
let travel = 1;
let focusPage = 1;
let frame = 0;
const cards = new Map();
const spare = [];

export const isOverviewOpen = () => open;

const isTurned = () => document.body.classList.contains('rot90') || document.body.classList.contains('rot270');

/** What scrolls the grid: the document, or the grid's own box. */
const scroller = () => (pageScrolls ? document.scrollingElement : grid);

/** Puts the box where it scrolls best for the interface's turn; answers whether it moved. */
function placeBox() {
  const wanted = open && !isTurned();
  if (wanted === pageScrolls) return false;
  endGlide();
  pageScrolls = wanted;
  if (wanted) {
    // Before the container, so that its layers above the grid (top bar, panels, boxes) paint
    // over it.
    document.body.prepend(box);
  } else {
    document.scrollingElement.scrollTop = 0;
    home.parent.insertBefore(box, home.next);
  }
  document.documentElement.classList.toggle(PAGE_SCROLL_CLASS, wanted);
  return true;
}

let hoverTimer = 0;
// A scroll offset the grid set itself to show a page (opening, a new layout): its scroll event
// is no scrolling, and the thumbnails' drawing need not make way for it.
let placedTop = null;

function onScroll() {
  const placed = scroller().scrollTop === placedTop;
  placedTop = null;
  scheduleUpdate();
  if (placed) return;
  noteScroll();
  // No lift under the pointer while the grid moves (styles/overview.css).
  grid.classList.add('moving');
  clearTimeout(hoverTimer);
  hoverTimer = setTimeout(() => grid.classList.remove('moving'), SCROLL_QUIET_MS);
}

function bind() {
  if (box) return true;
  box = $('overviewBox');
  grid = $('overviewGrid');
  sizer = grid?.querySelector('.overview-sizer') ?? null;
  if (!box || !grid || !sizer) return false;
  home = { parent: box.parentNode, next: box.nextSibling };
  grid.addEventListener('click', (e) => {
    const card = e.target.closest?.('.overview-card');
    if (card) chooseOverviewPage(Number(card.dataset.page));
  });
  // The engine's own wheel scroll glides over a dozen frames, and painting on the processor
  // every frame of it repaints the whole grid: a notch is one step here, one repaint.
  grid.addEventListener('wheel', (e) => {
    if (e.ctrlKey || !layout) return;
    e.preventDefault();
    scrollGridBy(wheelDistance(e.deltaY, e.deltaMode, layout.height));
  }, { passive: false });
  grid.addEventListener('scroll', onScroll, { passive: true });
  window.addEventListener('scroll', () => {
    if (open && pageScrolls) onScroll();
  }, { passive: true });
  // The grid's box follows the window while it scrolls itself; the document's follows it too.
  new ResizeObserver(() => {
    if (open && !pageScrolls) relayout();
  }).observe(grid);
  window.addEventListener('resize', () => {
    if (open && pageScrolls) relayout();
  });
  // The interface turned (or upright again) while the grid is open.
  new MutationObserver(() => {
    if (open && placeBox()) relayout();
  }).observe(document.body, { attributes: true, attributeFilter: ['class'] });
  onThumbDrawn((page) => {
    const card = cards.get(page);
    if (card) paintThumb(card, page);
  });
  return true;
}

function makeCard() {
  const card = document.createElement('button');
  card.type = 'button';
  card.className = 'overview-card';
  const thumb = document.createElement('span');
  thumb.className = 'overview-thumb';
  const sheet = document.createElement('span');
  sheet.className = 'overview-sheet';
  const canvas = document.createElement('canvas');
  const ribbon = document.createElement('span');
  ribbon.className = 'overview-ribbon';
  const num = document.createElement('span');
  num.className = 'overview-num';
  sheet.append(canvas, ribbon);
  thumb.append(sheet);
  card.append(thumb, num);
  card.overviewParts = { canvas, num };
  grid.append(card);
  return card;
}

/** Shows the kept thumbnail of `page` on `card`, or a blank sheet of the box's size. */
function paintThumb(card, page) {
  const { canvas } = card.overviewParts;
  const thumb = thumbFor(page);
  if (!thumb) {
    if (canvas.width !== 0) {
      canvas.width = 0;
      canvas.height = 0;
    }
    canvas.style.width = `${layout.cardWidth}px`;
    canvas.style.height = `${layout.thumbHeight}px`;
    card.classList.remove('drawn');
    return;
  }
  canvas.width = thumb.bitmap.width;
  canvas.height = thumb.bitmap.height;
  canvas.style.width = `${thumb.cssWidth}px`;
  canvas.style.height = `${thumb.cssHeight}px`;
  canvas.getContext('2d').drawImage(thumb.bitmap, 0, 0);
  card.classList.add('drawn');
}

function markCard(card, page, current) {
  card.classList.toggle('current', current.has(page));
  card.classList.toggle('bookmarked', isBookmarked(page));
}

function fillCard(card, page, current) {
  const { num } = card.overviewParts;
  card.dataset.page = String(page);
  card.hidden = false;
  num.textContent = String(page);
  card.setAttribute('aria-label', t('pageLabel', { n: page }));
  markCard(card, page, current);
  const { top, start } = cardPosition(page, layout);
  card.style.top = `${top}px`;
  card.style.insetInlineStart = `${start}px`;
  paintThumb(card, page);
}

/** Gives back the card of `page` for another page; the keyboard focus does not travel with it. */
function freeCard(page, card) {
  cards.delete(page);
  if (document.activeElement === card) grid.focus({ preventScroll: true });
  card.hidden = true;
  spare.push(card);
}

/** The cards and the thumbnails wanted for the grid's present scroll offset. */
function update({ refill = false } = {}) {
  frame = 0;
  if (!open || !layout) return;
  const top = scroller().scrollTop;
  if (top !== lastTop) {
    travel = top > lastTop ? 1 : -1;
    lastTop = top;
  }
  const plan = drawPlan(top, layout, travel);
  for (const [page, card] of cards) {
    if (page < plan.cards.first || page > plan.cards.last) freeCard(page, card);
  }
  const fresh = wantThumbs({ doc: shownDoc, layout, draw: plan.draw, visible: plan.visible });
  const current = new Set(visiblePages());
  for (let page = plan.cards.first; page <= plan.cards.last; page += 1) {
    const card = cards.get(page);
    if (card && !refill && !fresh) continue;
    if (card) {
      fillCard(card, page, current);
    } else {
      const made = spare.pop() ?? makeCard();
      cards.set(page, made);
      fillCard(made, page, current);
    }
  }
}

function scheduleUpdate() {
  if (!frame) frame = requestAnimationFrame(() => update());
}

function applyLayout() {
  layout = gridLayout({ width: grid.clientWidth, height: scroller().clientHeight, count: shownDoc.numPages, aspect });
  grid.style.setProperty('--card-width', `${layout.cardWidth}px`);
  grid.style.setProperty('--thumb-height', `${layout.thumbHeight}px`);
  grid.style.setProperty('--card-height', `${layout.rowHeight - GRID.rowGap}px`);
  sizer.style.height = `${layout.scrollHeight}px`;
}

/** Lays the grid out for its present size (a resize, a rotation), keeping the focused page in view. */
function relayout() {
  endGlide();
  applyLayout();
  scroller().scrollTop = scrollToShow(focusPage, scroller().scrollTop, layout);
  placedTop = scroller().scrollTop;
  update({ refill: true });
}

function focusCard(page) {
  focusPage = page;
  cards.get(page)?.focus({ preventScroll: true });
}

/** Opens the grid over the reading area, scrolled to the page read, which has the focus. */
export async function openOverview() {
  const doc = state.pdfDoc;
  if (!doc || open || !bind()) return;
  if (shownDoc !== doc) {
    forgetThumbs();
    const page = await doc.getPage(state.currentPage);
    if (state.pdfDoc !== doc || open) return;
    const { width, height } = page.getViewport({ scale: 1 });
    aspect = height / width;
    shownDoc = doc;
  }
  open = true;
  focusPage = state.currentPage;
  placeBox();
  box.classList.remove('closed');
  box.setAttribute('aria-hidden', 'false');
  applyLayout();
  scroller().scrollTop = scrollToShow(focusPage, 0, layout, { centre: true });
  lastTop = scroller().scrollTop;
  placedTop = lastTop;
  update({ refill: true });
  focusCard(focusPage);
}

/** Closes the grid; the thumbnails drawn stay for the next opening of the same document. */
export function closeOverview() {
  if (!open) return;
  open = false;
  stopThumbs();
  if (frame) cancelAnimationFrame(frame);
  frame = 0;
  const hadFocus = box.contains(document.activeElement);
  box.classList.add('closed');
  box.setAttribute('aria-hidden', 'true');
  placeBox();
  if (hadFocus) focusReader();
}

export function toggleOverview() {
  return open ? closeOverview() : openOverview();
}

/** A card chosen (click, or Enter on it): the grid closes and the page is shown. */
export function chooseOverviewPage(page) {
  if (!open || !Number.isInteger(page)) return undefined;
  closeOverview();
  return displayChosen(page);
}

const clampTop = (top) => Math.min(Math.max(0, layout.scrollHeight - layout.height), Math.max(0, top));

/** Scrolls the grid at once (a wheel notch: one strip); answers where it now stands. */
function scrollGridBy(distance) {
  endGlide();
  const scrolled = scroller();
  scrolled.scrollTop = clampTop(scrolled.scrollTop + distance);
  return scrolled.scrollTop;
}

function endGlide() {
  if (glide) cancelAnimationFrame(glide.frame);
  glide = null;
}

/**
 * A screen up or down. Where the document scrolls it glides there (grid.js's glideStep), each
 * frame painting a strip where a jump of a whole screen repaints it all; presses during a glide
 * move its end on. In the grid's own box, at once. Answers where the grid comes to rest.
 */
function pageGridBy(distance) {
  if (!pageScrolls) return scrollGridBy(distance);
  const scrolled = scroller();
  const from = scrolled.scrollTop;
  const to = clampTop(glideTarget(from, glide ? glide.to : from, distance));
  if (glide) {
    glide.to = to;
    return to;
  }
  glide = { to, last: performance.now(), frame: 0 };
  const step = (now) => {
    const next = glideStep(scrolled.scrollTop, glide.to, now - glide.last, layout.height);
    glide.last = now;
    scrolled.scrollTop = next;
    // A position the document cannot take (its end) ends the glide where it stopped.
    if (scrolled.scrollTop !== glide.to && scrolled.scrollTop === next) {
      glide.frame = requestAnimationFrame(step);
      return;
    }
    glide = null;
    // The card the focus moved to may only now exist.
    update();
    if (box.contains(document.activeElement) || document.activeElement === document.body) focusCard(focusPage);
  };
  glide.frame = requestAnimationFrame(step);
  return to;
}

/** A grid key: the focus moves ("left", "up", "first"…), or the grid scrolls by a screen. */
export function moveInOverview(move) {
  if (!open || !layout) return;
  const plan = drawPlan(glide ? glide.to : scroller().scrollTop, layout);
  const from = focusPage >= plan.visible.first && focusPage <= plan.visible.last ? focusPage : plan.visible.first;
  let target = keyMove(from, move, layout, document.documentElement.dir === 'rtl');
  if (move === 'pageUp' || move === 'pageDown') {
    const rest = pageGridBy(move === 'pageDown' ? layout.height : -layout.height);
    target = keepInView(target, rest, layout);
  } else {
    endGlide();
    scroller().scrollTop = scrollToShow(target, scroller().scrollTop, layout);
  }
  update();
  focusCard(target);
}

/**
 * A view was shown behind the grid: another document closes it; otherwise the marks of the
 * page read, the ribbons and the thumbnails (a change of paper) follow.
 */
export function overviewViewShown() {
  if (!open) return;
  if (state.pdfDoc !== shownDoc) closeOverview();
  else refreshOverview();
}

/**
 * The page read moved by a jump made another way while the grid is open (a match, the jump box,
 * a bookmark, the outline, back and forward): the reader shows it, not the grid over it.
 */
export function overviewFollowsJump({ cause }) {
  if (cause === 'jump' || cause === 'history') closeOverview();
}

/** The marks of the page read and the ribbons follow the reader's state; nothing is redrawn. */
export function markOverviewCards() {
  if (!open) return;
  const current = new Set(visiblePages());
  for (const [page, card] of cards) markCard(card, page, current);
}

/** Every card drawn again from the reader's state (also the language of its label). */
export function refreshOverview() {
  if (open) update({ refill: true });
}

/** Home: the grid closes and forgets the document. */
export function forgetOverview() {
  closeOverview();
  forgetThumbs();
  shownDoc = null;
}

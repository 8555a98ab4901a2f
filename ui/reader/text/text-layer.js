// The text over the pages on screen: the engine's text layer (transparent glyphs laid exactly
// over the drawn ones, so a drag selects and Ctrl+C copies), the document's links, and the find
// highlights. Made again for every view shown (a display, the end of a turn, a zone or the whole
// page back) and taken away while a turn moves the page. Pages without text get no text layer.

import { pdfjsLib } from '../pdf/engine.js';
import { state } from '../core/state.js';
import { els } from '../core/dom.js';
import { visiblePages } from '../spread/spread.js';
import { partZoneSrcY } from '../zone/geometry.js';
import { sectionGeometry } from '../zone/zone.js';
import { pageTextContent, keepPageText } from './page-texts.js';
import { linkLayer } from './links.js';
import { paintHighlights } from './highlights.js';
import { found } from './find-state.js';

const HOLDER_CLASS = 'page-text';

// What is mounted now: one entry per page on screen.
let mounted = [];
// Raised by every new view; a layer built for an older one is dropped.
let generation = 0;

/** Takes every text layer away (a turn starts, or the view is about to change). */
export function removeTextLayers() {
  generation += 1;
  mounted = [];
  for (const holder of els.pageHost?.querySelectorAll(`.${HOLDER_CLASS}`) ?? []) holder.remove();
}

// Where each page of the view lies in the page host, in layout pixels, and at what scale.
async function pagePlacements(doc) {
  const wrap = els.pageHost.querySelector(':scope > .part-zoom-wrap');
  if (wrap && state.partZoom) {
    const page = await doc.getPage(state.currentPage);
    const shown = page.getViewport({ scale: sectionGeometry(page).scale });
    return [{ num: state.currentPage, page, viewport: shown, left: 0, top: -partZoneSrcY(shown.height, state.partZoom), parent: wrap }];
  }
  const scale = state.baseScale * state.userZoom;
  const placements = [];
  let left = 0;
  for (const num of visiblePages()) {
    const page = await doc.getPage(num);
    const viewport = page.getViewport({ scale });
    placements.push({ num, page, viewport, left, top: 0, parent: els.pageHost });
    left += Math.trunc(viewport.width);
  }
  return placements;
}

function holderFor({ viewport, left, top }) {
  const holder = document.createElement('div');
  holder.className = HOLDER_CLASS;
  holder.style.left = `${left}px`;
  holder.style.top = `${top}px`;
  holder.style.width = `${Math.trunc(viewport.width)}px`;
  holder.style.height = `${Math.trunc(viewport.height)}px`;
  holder.style.setProperty('--total-scale-factor', String(viewport.scale));
  return holder;
}

/**
 * The text content as the stream the engine's text layer reads. Given the content itself, the
 * layer wraps it in a stream that closes as it starts; WebKit then keeps that stream's reader
 * and, through it, the whole layer alive after it is gone: every page shown left its spans,
 * their styles and its text items in the page's heap (bench/heap-probe.mjs). Closed on the
 * first pull instead, the layer goes with its page.
 */
function streamOf(content) {
  let waiting = content;
  return new ReadableStream({
    start(controller) {
      controller.enqueue(waiting);
      waiting = null;
    },
    pull(controller) {
      controller.close();
    },
  });
}

async function textLayerFor(doc, page, viewport) {
  const content = await pageTextContent(page);
  if (state.pdfDoc === doc) keepPageText(doc, page.pageNumber, content.items);
  if (!content.items.some((item) => item.str)) return null;
  const div = document.createElement('div');
  div.className = 'textLayer';
  const layer = new pdfjsLib.TextLayer({ textContentSource: streamOf(content), container: div, viewport });
  await layer.render();
  // A drag that leaves the last glyph keeps selecting toward the end of the page, not the start.
  const end = document.createElement('div');
  end.className = 'endOfContent';
  div.append(end);
  return { div, items: content.items.filter((item) => item.str !== undefined), textDivs: layer.textDivs };
}

/** Builds the text, links and highlights of every page on screen, for the view just shown. */
export async function mountTextLayers() {
  removeTextLayers();
  const doc = state.pdfDoc;
  if (!doc || !els.pageHost) return;
  const mine = generation;
  const current = () => mine === generation && state.pdfDoc === doc;
  const placements = await pagePlacements(doc);
  for (const placement of placements) {
    if (!current()) return;
    const [text, links] = await Promise.all([
      textLayerFor(doc, placement.page, placement.viewport),
      linkLayer(doc, placement.page, placement.viewport),
    ]);
    if (!current() || !placement.parent.isConnected) return;
    if (!text && !links) continue;
    const holder = holderFor(placement);
    if (text) holder.append(text.div);
    if (links) holder.append(links);
    placement.parent.append(holder);
    const entry = { num: placement.num, text, marked: new Set() };
    mounted.push(entry);
    reveal(paintHighlights(entry));
  }
}

// Brings a freshly chosen current match into view, where a zoomed page is larger than the stage.
function reveal(currentMark) {
  if (!currentMark || !found.reveal) return;
  found.reveal = false;
  if (!state.partZoom) currentMark.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

/**
 * Draws the find highlights again on every page on screen (the results or the current match
 * changed); answers the current match's highlight when it is on screen.
 */
export function refreshHighlights() {
  let currentMark = null;
  for (const entry of mounted) currentMark = paintHighlights(entry) ?? currentMark;
  reveal(currentMark);
  return currentMark;
}

// Find highlights inside a page's text layer: the glyphs of each match wrapped in marks, the
// current match marked apart. The spans stay the engine's own; only their text is split.

import { searchTextOf, itemRanges } from './normalize.js';
import { matchesOnPage } from './find-state.js';

/** The pieces of each item that matches cover: item index → [{ from, to, current }]. */
function piecesByItem(entry, matches) {
  entry.map ??= searchTextOf(entry.text.items, { withMap: true });
  const byItem = new Map();
  for (const match of matches) {
    for (const piece of itemRanges(entry.map, entry.text.items, match.start, match.end)) {
      if (!byItem.has(piece.item)) byItem.set(piece.item, []);
      byItem.get(piece.item).push({ ...piece, current: match.current });
    }
  }
  return byItem;
}

function markedText(str, pieces) {
  const parts = [];
  let at = 0;
  for (const piece of [...pieces].sort((a, b) => a.from - b.from)) {
    if (piece.from < at) continue;
    if (piece.from > at) parts.push(document.createTextNode(str.slice(at, piece.from)));
    const mark = document.createElement('span');
    mark.className = piece.current ? 'highlight selected' : 'highlight';
    mark.textContent = str.slice(piece.from, piece.to);
    parts.push(mark);
    at = piece.to;
  }
  if (at < str.length) parts.push(document.createTextNode(str.slice(at)));
  return parts;
}

/**
 * Paints the matches of the entry's page over its text layer, clearing the earlier ones first;
 * answers the current match's first mark when the page holds it.
 */
export function paintHighlights(entry) {
  if (!entry.text) return null;
  const { items, textDivs } = entry.text;
  for (const index of entry.marked) textDivs[index].textContent = items[index].str;
  entry.marked.clear();
  const matches = matchesOnPage(entry.num);
  if (!matches.length) return null;
  let currentMark = null;
  for (const [index, pieces] of piecesByItem(entry, matches)) {
    const div = textDivs[index];
    if (!div) continue;
    div.replaceChildren(...markedText(items[index].str, pieces));
    entry.marked.add(index);
    currentMark ??= div.querySelector('.highlight.selected');
  }
  return currentMark;
}

// Page text as find reads it: the engine's text items joined into one string, folded the way a
// reader expects a search to fold (case, runs of white space, a word hyphenated at a line's
// end, ligatures and other compatibility forms), diacritics kept as they are. Pure, so node
// checks it. With `withMap`, every folded character also says which characters of the items it
// came from, so a match can be drawn over the text layer's own spans.

const SOFT_HYPHEN = '\u00ad';
const LINE_END_HYPHENS = new Set(['-', '\u2010']);
const WHITE_SPACE = /\s/u;
const COMBINING_MARK = /\p{M}/u;

/**
 * The items' text, folded.
 * @param {{str:string, hasEOL?:boolean}[]} items the engine's text items, in order
 * @returns {{text:string, starts?:Int32Array, ends?:Int32Array, itemStarts?:number[]}} with
 *   `withMap`: for folded character j, [starts[j], ends[j]) in the joined item text, where
 *   item i begins at itemStarts[i] (each line end counts as one character after its item).
 */
export function searchTextOf(items, { withMap = false } = {}) {
  const itemStarts = [];
  let joined = '';
  for (const item of items) {
    itemStarts.push(joined.length);
    joined += item.str ?? '';
    if (item.hasEOL) joined += '\n';
  }
  if (!withMap && PLAIN_ASCII.test(joined)) return { text: foldedAscii(joined) };
  let text = '';
  const starts = [];
  const ends = [];
  // Where the last character put starts, so a combining mark can join it.
  let lastAt = -1;
  const put = (piece, from, to) => {
    lastAt = text.length + piece.length - (/[\udc00-\udfff]$/.test(piece) && piece.length >= 2 ? 2 : 1);
    text += piece;
    if (!withMap) return;
    for (let k = 0; k < piece.length; k += 1) {
      starts.push(from);
      ends.push(to);
    }
  };
  let spaceFrom = -1;
  for (let i = 0; i < joined.length;) {
    const ch = String.fromCodePoint(joined.codePointAt(i));
    const next = i + ch.length;
    if (ch === SOFT_HYPHEN) {
      i = next;
      continue;
    }
    // A word broken at the end of a line reads as one word.
    if (LINE_END_HYPHENS.has(ch) && joined[next] === '\n' && text !== '') {
      i = next + 1;
      continue;
    }
    if (WHITE_SPACE.test(ch)) {
      if (spaceFrom < 0 && text !== '') spaceFrom = i;
      i = next;
      continue;
    }
    if (spaceFrom >= 0) {
      put(' ', spaceFrom, spaceFrom + 1);
      spaceFrom = -1;
    }
    // Capital dotted I lowers to i and a combining dot, which no typed i would match.
    const folded = ch === '\u0130' ? 'i' : ch.normalize('NFKC').toLowerCase();
    // A mark written apart from its letter joins it, as in a typed query's composed letter.
    if (COMBINING_MARK.test(ch) && lastAt >= 0) {
      const last = text.slice(lastAt);
      const composed = (last + folded).normalize('NFC');
      if (composed.length === last.length) {
        text = text.slice(0, lastAt) + composed;
        if (withMap) for (let k = lastAt; k < text.length; k += 1) ends[k] = next;
        i = next;
        continue;
      }
    }
    put(folded, i, next);
    i = next;
  }
  if (!withMap) return { text };
  return { text, starts: Int32Array.from(starts), ends: Int32Array.from(ends), itemStarts };
}

// Printable ASCII and its white space: most pages of most documents, which fold without the
// character-by-character walk below (a search's first pass folds millions of characters).
const PLAIN_ASCII = /^[\t\n\v\f\r\x20-\x7e]*$/;

/** `searchTextOf` for plain ASCII text: the same folding, by whole-string operations. */
function foldedAscii(joined) {
  const lead = joined.search(/\S/);
  if (lead < 0) return '';
  // A hyphen at a line's end joins the word, unless nothing came before it.
  const body = joined.slice(lead, lead + 1) + joined.slice(lead + 1).replace(/-\n/g, '');
  return body.toLowerCase().replace(/\s+/g, ' ').trimEnd();
}

/** A query folded as page text is; empty when it holds nothing to look for. */
export const searchQueryOf = (query) => searchTextOf([{ str: String(query ?? '') }]).text;

/** Start offsets of every match of `query` in `text`, left to right, not overlapping. */
export function matchStarts(text, query) {
  const found = [];
  if (!query) return found;
  for (let at = text.indexOf(query); at >= 0; at = text.indexOf(query, at + query.length)) found.push(at);
  return found;
}

/**
 * The pieces of the items that folded characters [start, end) came from, as
 * { item, from, to } offsets into each item's own text.
 */
export function itemRanges(map, items, start, end) {
  if (end <= start || end > map.starts.length) return [];
  const flatFrom = map.starts[start];
  const flatTo = map.ends[end - 1];
  const pieces = [];
  for (let i = 0; i < items.length; i += 1) {
    const itemFrom = map.itemStarts[i];
    const itemTo = itemFrom + (items[i].str ?? '').length;
    if (itemTo <= flatFrom) continue;
    if (itemFrom >= flatTo) break;
    const from = Math.max(flatFrom, itemFrom) - itemFrom;
    const to = Math.min(flatTo, itemTo) - itemFrom;
    if (to > from) pieces.push({ item: i, from, to });
  }
  return pieces;
}

// The results of the search in force: every match found so far in document order, the one that
// is current, and which pages have been read. find.js writes them; the text layer reads them,
// and clears `reveal` once it has brought the current mark into view. While the search runs,
// the pages read are not one run from the start of the document, so a match counts as the
// nearest, or as the next one a step leads to, only once every page before it has been read.

import { SearchCoverage } from './search-order.js';

export const found = {
  doc: null,
  // The folded query and its length in folded characters.
  query: '',
  // { page, start } sorted by page, then by start.
  matches: [],
  // Index of the current match, -1 before there is one.
  current: -1,
  // Which pages have been read, in the order of a search from the view (null without a search).
  coverage: null,
  // The whole document has been searched for the query.
  complete: false,
  // The current match was just chosen: its mark is scrolled into view once drawn.
  reveal: false,
};

/** Forgets every result; `doc`, `query` and the page the search starts on are what the next results are for. */
export function resetFound(doc = null, query = '', from = 1) {
  Object.assign(found, {
    doc,
    query,
    matches: [],
    current: -1,
    coverage: doc && query ? new SearchCoverage(from, doc.numPages) : null,
    complete: false,
    reveal: false,
  });
}

/** The index of the first match on page `num` or after it (matches.length when none). */
function firstIndexFrom(num) {
  let lo = 0;
  let hi = found.matches.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (found.matches[mid].page < num) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** Page `num` has been read: its matches (start offsets in its folded text) join the others in document order. */
export function addPageMatches(num, starts) {
  found.coverage?.mark(num);
  if (!starts.length) return;
  const at = firstIndexFrom(num + 1);
  found.matches.splice(at, 0, ...starts.map((start) => ({ page: num, start })));
  if (found.current >= at) found.current += starts.length;
}

/**
 * Page `num`, already read, has been read again from another text of it (the engine's, once the
 * page is shown): its matches become `starts`. A current match on it stays the same one by its
 * place on the page where it still exists; with none left there is no current match.
 */
export function replacePageMatches(num, starts) {
  const from = firstIndexFrom(num);
  const to = firstIndexFrom(num + 1);
  const current = found.current;
  found.matches.splice(from, to - from, ...starts.map((start) => ({ page: num, start })));
  if (current >= to) found.current = current + starts.length - (to - from);
  else if (current >= from) found.current = starts.length ? from + Math.min(current - from, starts.length - 1) : -1;
}

/** The matches of page `num` as folded ranges, the current one marked. */
export function matchesOnPage(num) {
  const length = found.query.length;
  const ranges = [];
  for (let i = firstIndexFrom(num); i < found.matches.length && found.matches[i].page === num; i += 1) {
    ranges.push({ start: found.matches[i].start, end: found.matches[i].start + length, current: i === found.current });
  }
  return ranges;
}

/**
 * The first match from the page the search started on, wrapping past the last page, once no
 * page before it in that order is still unread; -1 until then or without any.
 */
export function nearestMatch() {
  const coverage = found.coverage;
  if (!coverage || !found.matches.length) return -1;
  let index = firstIndexFrom(coverage.from);
  if (index === found.matches.length) index = 0;
  return coverage.inPrefix(found.matches[index].page) ? index : -1;
}

/**
 * The match a step `dir` (+1, -1) from the current one leads to, and whether the step wrapped
 * around an end of the document.
 */
export function stepFrom(current, dir, count) {
  if (count === 0) return { index: -1, wrapped: false };
  const index = current < 0 ? (dir > 0 ? 0 : count - 1) : current + dir;
  if (index >= count) return { index: 0, wrapped: true };
  if (index < 0) return { index: count - 1, wrapped: true };
  return { index, wrapped: false };
}

/**
 * The step `dir` from the current match through the matches found so far: `sure` once every
 * page between the two has been read (no match still unknown lies nearer); index -1 without
 * any match.
 */
export function stepTarget(dir) {
  const { index, wrapped } = stepFrom(found.current, dir, found.matches.length);
  if (index < 0 || found.complete) return { index, wrapped, sure: true };
  if (found.current < 0 || !found.coverage) return { index, wrapped, sure: false };
  const from = found.matches[found.current].page;
  const to = found.matches[index].page;
  return { index, wrapped, sure: found.coverage.readBetween(from, to, dir, wrapped && from === to) };
}

/**
 * The count as the box shows it: "3 / 17", "– / 17" before a current match, "" without any;
 * "3 / 17+" while more may be found.
 */
export function countText(current, count, complete = true) {
  if (count === 0) return '';
  return `${current >= 0 ? current + 1 : '–'} / ${count}${complete ? '' : '+'}`;
}

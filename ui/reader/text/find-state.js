// The results of the search in force: every match in document order, the one that is current,
// and the matches of each page for the highlights. find.js writes them; the text layer reads
// them, and clears `reveal` once it has brought the current mark into view.

export const found = {
  doc: null,
  // The folded query and its length in folded characters.
  query: '',
  matches: [],
  byPage: new Map(),
  // Index of the current match, -1 before there is one.
  current: -1,
  // The whole document has been searched for the query.
  complete: false,
  // The current match was just chosen: its mark is scrolled into view once drawn.
  reveal: false,
};

/** Forgets every result; `doc` and `query` are what the next results will be for. */
export function resetFound(doc = null, query = '') {
  Object.assign(found, {
    doc, query, matches: [], byPage: new Map(), current: -1, complete: false, reveal: false,
  });
}

/** Adds the matches of page `num` (start offsets in its folded text), after those of earlier pages. */
export function addPageMatches(num, starts) {
  const indexes = [];
  for (const start of starts) {
    indexes.push(found.matches.length);
    found.matches.push({ page: num, start });
  }
  found.byPage.set(num, indexes);
}

/** The matches of page `num` as folded ranges, the current one marked. */
export function matchesOnPage(num) {
  const length = found.query.length;
  return (found.byPage.get(num) ?? []).map((index) => ({
    start: found.matches[index].start,
    end: found.matches[index].start + length,
    current: index === found.current,
  }));
}

/** The first match on page `from` or after it, or -1. */
export function firstMatchFrom(from) {
  return found.matches.findIndex((match) => match.page >= from);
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

/** The count as the box shows it: "3 / 17", "– / 17" before a current match, "" without any. */
export function countText(current, count) {
  if (count === 0) return '';
  return `${current >= 0 ? current + 1 : '–'} / ${count}`;
}

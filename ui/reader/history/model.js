// The history of jumps of one open document: a list of pages with a current entry. Pure, so node
// checks every rule; history.js records the jumps and carries out back and forward.
//
// The current entry follows the reading: turning pages after a jump moves it along, so Back and
// then Forward returns to where reading had gone, not to the jump's target. Entries are pages;
// `viewOf` maps a page to the first page of its view (the spread start in the spread view), so
// two neighbouring entries on the same view count as one.

export const HISTORY_LIMIT = 50;

const identity = (p) => p;

/** An empty history. */
export function emptyHistory() {
  return { entries: [], index: -1 };
}

// Neighbours on the same view become one; the current entry keeps its place in the list.
function mergeNeighbours(h, viewOf) {
  const entries = [];
  let index = -1;
  h.entries.forEach((page, i) => {
    const last = entries[entries.length - 1];
    if (entries.length > 0 && viewOf(last) === viewOf(page)) {
      if (i === h.index) {
        entries[entries.length - 1] = page;
        index = entries.length - 1;
      }
      return;
    }
    entries.push(page);
    if (i === h.index) index = entries.length - 1;
  });
  return { entries, index };
}

/**
 * A jump from page `from` (the view being read) to page `to`: the forward entries go, the view
 * being read becomes an entry and the target the current one. At most `limit` entries, the
 * oldest dropped first.
 */
export function recordJump(h, from, to, { viewOf = identity, limit = HISTORY_LIMIT } = {}) {
  const kept = h.index >= 0 ? h.entries.slice(0, h.index) : [];
  let next = mergeNeighbours({ entries: [...kept, from, to], index: kept.length + 1 }, viewOf);
  const over = next.entries.length - limit;
  if (over > 0) next = { entries: next.entries.slice(over), index: next.index - over };
  return next;
}

/** Reading moved to `page` without a jump (a turn): the current entry moves with it. */
export function followReading(h, page, { viewOf = identity } = {}) {
  if (h.index < 0) return h;
  const entries = h.entries.slice();
  entries[h.index] = page;
  return mergeNeighbours({ entries, index: h.index }, viewOf);
}

/** The page Back would show, or null at the oldest entry. */
export function backTarget(h) {
  return h.index > 0 ? h.entries[h.index - 1] : null;
}

/** The page Forward would show, or null at the newest entry. */
export function forwardTarget(h) {
  return h.index >= 0 && h.index < h.entries.length - 1 ? h.entries[h.index + 1] : null;
}

/**
 * One step back (-1) or forward (+1) from the page being read. Answers the new history and the
 * page to show, or null when there is nothing that way.
 */
export function step(h, reading, dir) {
  const target = dir < 0 ? backTarget(h) : forwardTarget(h);
  if (target === null) return null;
  const here = h.entries.slice();
  here[h.index] = reading;
  return { history: { entries: here, index: h.index + dir }, page: target };
}

/** A new version of the document with `numPages` pages: every entry within it, neighbours merged. */
export function clampHistory(h, numPages, { viewOf = identity } = {}) {
  if (h.index < 0) return h;
  const entries = h.entries.map((p) => Math.min(Math.max(1, p), Math.max(1, numPages)));
  return mergeNeighbours({ entries, index: h.index }, viewOf);
}

// The reading position: the page the reader is on (`state.currentPage`, the left page of a
// spread). This is its only writer: a display, a turn, an opening, a restored document and
// the way home all say "the reader is now on page N" through `setCurrentPage`, and everything
// that must follow the reader's place (a history of jumps, an overview) hears it here.

import { state } from '../core/state.js';
import { emit } from '../core/events.js';

/** Why the position moved, as "page-changed" reports it. */
export const PAGE_CAUSES = Object.freeze(['jump', 'turn', 'refit', 'history', 'open', 'restore', 'home', 'reload']);

/**
 * Makes `page` the reading position. `page` is a whole number from 1 to the open document's
 * page count (1 when none is open); anything else is a fault of the caller and throws, before
 * anything changes. When the page differs, "page-changed" { page, previous, cause } is sent;
 * `cause` says how the reader got there: "jump" (a direct display: Home, End, the jump box, an
 * outline entry, a link, find), "turn", "refit" (the same place drawn again in a new layout,
 * which may move to its spread's start), "history" (back or forward through the jumps), "open"
 * (the saved position of a document just opened),
 * "restore" (back on the previous document after a failed opening), "home" or "reload" (the same
 * place in a new version of the document, clamped to its page count).
 * Answers whether the position changed.
 */
export function setCurrentPage(page, { cause = 'jump' } = {}) {
  const last = state.pdfDoc?.numPages ?? 1;
  if (!Number.isInteger(page) || page < 1 || page > last) {
    throw new RangeError(`page ${page} is not within 1–${last}`);
  }
  if (!PAGE_CAUSES.includes(cause)) throw new RangeError(`unknown cause of a page change: ${cause}`);
  const previous = state.currentPage;
  if (page === previous) return false;
  state.currentPage = page;
  emit('page-changed', { page, previous, cause });
  return true;
}

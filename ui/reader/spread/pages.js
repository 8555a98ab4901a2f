// Which pages make up a view in the spread view: the cover alone, then 2–3, 4–5 and so on.
// Pure, so node can check the pairing without a page.

/** The first page of the view holding page p; p itself when the spread view is not in force. */
export function spreadStartOf(p, active) {
  if (!active) return p;
  if (p <= 1) return 1;
  return p % 2 === 0 ? p : p - 1;
}

/**
 * The page numbers shown for `currentPage`: none without a document, otherwise one page or a
 * pair. The cover and a last page without partner stand alone.
 * @param {number|null} numPages page count of the open document, null without one
 */
export function visiblePagesOf(numPages, currentPage, active) {
  if (!numPages) return [];
  if (!active) return [currentPage];
  const s = spreadStartOf(currentPage, true);
  return s > 1 && s + 1 <= numPages ? [s, s + 1] : [s];
}

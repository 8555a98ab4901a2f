// One search through a whole document: pages in order, their text asked of the engine a few pages
// ahead so its worker never waits for the next question, matches reported page by page. The
// caller's `cancelled` ends it between two pages, so a newer query or another document wins.

import { matchStarts } from './normalize.js';
import { pageSearchText } from './page-texts.js';

const PAGES_AHEAD = 16;

/**
 * Searches doc for the folded `query`. Calls onPage(num, starts) for every page with matches
 * and onProgress(pagesDone, numPages) after every page. Answers true when it went through the
 * whole document, false when cancelled.
 */
export async function searchDocument(doc, query, { onPage, onProgress, cancelled, textOf = pageSearchText }) {
  const total = doc.numPages;
  const asked = new Map();
  const ask = (num) => {
    if (num <= total && !asked.has(num)) asked.set(num, textOf(doc, num));
  };
  for (let num = 1; num <= total; num += 1) {
    for (let ahead = num; ahead < num + PAGES_AHEAD; ahead += 1) ask(ahead);
    const text = await asked.get(num);
    asked.delete(num);
    if (cancelled()) return false;
    const starts = matchStarts(text, query);
    if (starts.length) onPage(num, starts);
    onProgress(num, total);
  }
  return true;
}

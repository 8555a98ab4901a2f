// One search through a whole document, from the page on screen to the end and then from the
// first page up to it. Its pages are read by one or more lanes (an engine worker each), every
// lane keeping a few questions in flight so its worker never waits for the next one; a lane
// whose `paused()` holds (a page turn under way on that worker) asks nothing new meanwhile.
// A lane may read a stretch of pages at once (the host's extractor answers a batch per question),
// never across the wrap from the last page to the first. Matches are reported page by page as
// pages come back, which may be out of order. The caller's `cancelled` ends it at once, so a
// newer query or another document wins.

import { matchStarts } from './normalize.js';
import { pageAt } from './search-order.js';

// How often a paused lane looks again whether it may go on.
const PAUSE_POLL_MS = 16;

const pause = () => new Promise((resolve) => setTimeout(resolve, PAUSE_POLL_MS));

/** Resolves once `held()` no longer holds, looking again every PAUSE_POLL_MS. */
export async function waitWhile(held) {
  while (held?.()) await pause();
}

/**
 * Searches doc for the folded `query`, starting on page `from`. `lanes` are
 * { textOf(num) → Promise<string>, depth, paused?() , ready? } or, reading several consecutive
 * pages per question, { textsOf(nums) → Promise<string[]>, batch() → how many, depth, … }:
 * `ready` (a promise) holds the lane back until it resolves true. Calls onPage(num, starts, text)
 * for every page read, with or without matches, and onProgress(pagesRead, numPages) after it.
 * Answers true when it went through the whole document, false when cancelled.
 */
export async function searchDocument(doc, query, { from = 1, lanes, onPage, onProgress = () => {}, cancelled }) {
  const total = doc.numPages;
  let next = 0;
  let read = 0;
  const stopped = () => cancelled() || next >= total;

  // Up to `size` pages next in the order, consecutive in the document.
  function claim(size) {
    const nums = [pageAt(next, from, total)];
    next += 1;
    while (nums.length < size && next < total && pageAt(next, from, total) === nums.at(-1) + 1) {
      nums.push(pageAt(next, from, total));
      next += 1;
    }
    return nums;
  }

  async function pump(lane) {
    while (!stopped()) {
      if (lane.paused?.()) {
        await pause();
        continue;
      }
      const nums = claim(lane.textsOf ? Math.max(1, lane.batch?.() ?? 1) : 1);
      const texts = lane.textsOf ? await lane.textsOf(nums) : [await lane.textOf(nums[0])];
      if (cancelled()) return;
      nums.forEach((num, i) => {
        const text = texts[i] ?? '';
        onPage(num, matchStarts(text, query), text);
      });
      read += nums.length;
      onProgress(read, total);
    }
  }

  async function run(lane) {
    if (lane.ready && !(await lane.ready)) return;
    await Promise.all(Array.from({ length: lane.depth ?? 1 }, () => pump(lane)));
  }

  await Promise.all(lanes.map(run));
  // Every page handed out has come back once every lane has stopped.
  return !cancelled() && read === total;
}

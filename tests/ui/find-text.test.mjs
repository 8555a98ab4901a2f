// Find's pure parts: how page text and queries are folded, how a match maps back onto the text
// items the text layer draws, stepping through matches, the search through a document's pages,
// and what a link annotation leads to.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { searchTextOf, searchQueryOf, matchStarts, itemRanges } from '../../ui/reader/text/normalize.js';
import {
  found, resetFound, addPageMatches, nearestMatch, matchesOnPage, stepFrom, stepTarget, countText,
} from '../../ui/reader/text/find-state.js';
import { searchOrder } from '../../ui/reader/text/search-order.js';
import { searchDocument } from '../../ui/reader/text/search.js';
import { linkTarget, linkBox, isOutwardUrl } from '../../ui/reader/text/link-target.js';
import { wasDrag } from '../../ui/reader/input/click-guard.js';

const items = [
  { str: 'The ﬁrst exam-', hasEOL: true },
  { str: 'ple  of\u00a0  Cafe\u0301 and co\u00adoperation', hasEOL: true },
  { str: 'İSTANBUL' },
];

test('page text folds case, white space, line-end hyphens, ligatures, split marks; diacritics stay', () => {
  const { text } = searchTextOf(items);
  assert.equal(text, 'the first example of café and cooperation istanbul');
  const cases = [
    ['First  EXAMPLE', 1],
    ['CAFÉ', 1],
    ['cafe', 0],
    ['cooperation', 1],
    ['istanbul', 1],
    ['  of café ', 1],
    ['exam-ple', 0],
  ];
  for (const [query, count] of cases) assert.equal(matchStarts(text, searchQueryOf(query)).length, count, query);
  assert.equal(searchQueryOf(' \t '), '');
  assert.deepEqual(matchStarts('aaaa', 'aa'), [0, 2]);
  assert.deepEqual(matchStarts('abc', ''), []);
  // Plain ASCII takes a shorter road to the same folding as the character walk (which the map needs).
  const ascii = [
    [{ str: '  Two  words-', hasEOL: true }, { str: 'joined -', hasEOL: true }, { str: '\tEND  ' }],
    [{ str: '-', hasEOL: true }, { str: 'x--', hasEOL: true }, { str: 'y -\n- z' }],
    [{ str: ' \n ' }], [],
  ];
  for (const line of ascii) assert.equal(searchTextOf(line).text, searchTextOf(line, { withMap: true }).text, JSON.stringify(line));
  assert.equal(searchTextOf(ascii[0]).text, 'two wordsjoined end');
});

test('a match maps back onto the pieces of the items it came from', () => {
  const map = searchTextOf(items, { withMap: true });
  const at = (query) => {
    const folded = searchQueryOf(query);
    const start = map.text.indexOf(folded);
    return itemRanges(map, items, start, start + folded.length);
  };
  // Across the line end: the hyphen's item to its end, the next item from its start.
  assert.deepEqual(at('first example'), [{ item: 0, from: 4, to: 14 }, { item: 1, from: 0, to: 3 }]);
  // The ligature and the split accent map onto their source characters whole.
  assert.deepEqual(at('fi'), [{ item: 0, from: 4, to: 5 }]);
  assert.deepEqual(at('café'), [{ item: 1, from: 10, to: 15 }]);
  assert.deepEqual(at('istanbul'), [{ item: 2, from: 0, to: 8 }]);
  assert.deepEqual(itemRanges(map, items, 3, 3), []);
});

test('steps through matches wrap at both ends; the count reads as the box shows it', () => {
  assert.deepEqual(stepFrom(-1, 1, 3), { index: 0, wrapped: false });
  assert.deepEqual(stepFrom(-1, -1, 3), { index: 2, wrapped: false });
  assert.deepEqual(stepFrom(2, 1, 3), { index: 0, wrapped: true });
  assert.deepEqual(stepFrom(0, -1, 3), { index: 2, wrapped: true });
  assert.deepEqual(stepFrom(1, 1, 3), { index: 2, wrapped: false });
  assert.deepEqual(stepFrom(0, 1, 0), { index: -1, wrapped: false });
  assert.equal(countText(2, 17), '3 / 17');
  assert.equal(countText(-1, 17), '– / 17');
  assert.equal(countText(-1, 0), '');
  assert.equal(countText(0, 12, false), '1 / 12+');
});

test('a search reads from its start page to the end, then wraps; lanes share the pages; it stops when cancelled', async () => {
  assert.deepEqual(searchOrder(4, 6), [4, 5, 6, 1, 2, 3]);
  assert.deepEqual(searchOrder(1, 3), [1, 2, 3]);
  assert.deepEqual(searchOrder(3, 3), [3, 1, 2]);

  const pages = ['alpha', 'beta', 'alpha beta alpha', '', 'gamma', 'alpha'];
  const doc = { numPages: pages.length };
  const asked = [];
  // A fast lane and a slow one: pages come back out of order.
  const lane = (wait, depth) => ({
    depth,
    textOf: async (num) => {
      asked.push(num);
      await new Promise((resolve) => setTimeout(resolve, wait));
      return pages[num - 1];
    },
  });
  const read = [];
  const progress = [];
  const whole = await searchDocument(doc, 'alpha', {
    from: 3,
    lanes: [lane(1, 2), lane(15, 1)],
    onPage: (num, starts) => read.push([num, starts]),
    onProgress: (done, total) => progress.push(`${done}/${total}`),
    cancelled: () => false,
  });
  assert.equal(whole, true);
  // Each page asked once, handed out in the order from page 3.
  assert.deepEqual(asked, [3, 4, 5, 6, 1, 2]);
  assert.deepEqual(read.map(([num]) => num).sort(), [1, 2, 3, 4, 5, 6]);
  assert.deepEqual(read.filter(([, starts]) => starts.length).sort((x, y) => x[0] - y[0]), [[1, [0]], [3, [0, 11]], [6, [0]]]);
  assert.equal(progress.at(-1), '6/6');

  // A paused lane asks nothing; a lane whose copy never came leaves the pages to the other.
  let stop = false;
  let paused = true;
  const seen = [];
  const partial = searchDocument(doc, 'a', {
    from: 5,
    lanes: [{ ...lane(1, 1), paused: () => paused }, { ...lane(1, 4), ready: Promise.resolve(false) }],
    onPage: (num) => { seen.push(num); stop = true; },
    cancelled: () => stop,
  });
  await new Promise((resolve) => setTimeout(resolve, 40));
  assert.deepEqual(seen, []);
  paused = false;
  assert.equal(await partial, false);
  assert.deepEqual(seen, [5]);
});

test('before the count is whole: the nearest match from the start page is current once nothing nearer is unread, steps go through what is known', () => {
  const doc = { numPages: 10 };
  resetFound(doc, 'word', 6);
  // Page 9 comes back first: page 6 to 8 may still hold a nearer match.
  addPageMatches(9, [4]);
  assert.equal(nearestMatch(), -1);
  addPageMatches(6, []);
  addPageMatches(8, []);
  assert.equal(nearestMatch(), -1);
  addPageMatches(7, [1, 30]);
  assert.equal(nearestMatch(), 0);
  found.current = 0;
  assert.equal(countText(found.current, found.matches.length, found.complete), '1 / 3+');
  assert.deepEqual(matchesOnPage(7).map((m) => m.current), [true, false]);
  // Forward through what is found: page 7's second match, then page 9 (page 8 is read).
  assert.deepEqual(stepTarget(1), { index: 1, wrapped: false, sure: true });
  found.current = 2;
  // Past the last known match: pages 10 and 1 to 6 are not all read, so the step waits.
  assert.equal(stepTarget(1).sure, false);
  // A match found before the start page goes in front, keeping the current one.
  addPageMatches(2, [0]);
  assert.equal(found.current, 3);
  assert.equal(found.matches[found.current].page, 9);
  assert.equal(countText(found.current, found.matches.length, found.complete), '4 / 4+');
  for (const num of [10, 1]) addPageMatches(num, []);
  assert.deepEqual(stepTarget(1), { index: 0, wrapped: true, sure: true });
  // Back from page 2 to page 9 wraps over pages 1 and 10, both read.
  found.current = 0;
  assert.deepEqual(stepTarget(-1), { index: 3, wrapped: true, sure: true });
  // Back from page 7 to page 2: pages 3 to 5 are not read yet.
  found.current = 1;
  assert.equal(stepTarget(-1).sure, false);
  for (const num of [3, 4, 5]) addPageMatches(num, []);
  assert.deepEqual(stepTarget(-1), { index: 0, wrapped: false, sure: true });
  assert.equal(found.coverage.whole, true);

  // Only matches before the start page: the first of them, once the pages after it are read.
  resetFound(doc, 'word', 8);
  addPageMatches(3, [0]);
  for (const num of [8, 9, 10, 1]) addPageMatches(num, []);
  assert.equal(nearestMatch(), -1);
  addPageMatches(2, []);
  assert.equal(nearestMatch(), 0);
  // One match alone: a step around comes back to it once every other page is read.
  found.current = 0;
  assert.equal(stepTarget(1).sure, false);
  for (const num of [4, 5, 6, 7]) addPageMatches(num, []);
  assert.deepEqual(stepTarget(1), { index: 0, wrapped: true, sure: true });
});

test('a link leads into the document, to a page action, to an outward address, or is refused', () => {
  const link = (fields) => linkTarget({ subtype: 'Link', rect: [0, 0, 1, 1], ...fields });
  const cases = [
    [{ dest: 'chapter2' }, { kind: 'dest', dest: 'chapter2' }],
    [{ dest: [{ num: 5, gen: 0 }, { name: 'XYZ' }] }, { kind: 'dest', dest: [{ num: 5, gen: 0 }, { name: 'XYZ' }] }],
    [{ action: 'NextPage' }, { kind: 'action', action: 'NextPage' }],
    [{ url: 'https://example.org/a?b' }, { kind: 'url', url: 'https://example.org/a?b' }],
    [{ url: 'mailto:a@b.test' }, { kind: 'url', url: 'mailto:a@b.test' }],
    [{ url: 'tel:+123' }, { kind: 'url', url: 'tel:+123' }],
    [{ unsafeUrl: 'javascript:alert(1)' }, { kind: 'refused', url: 'javascript:alert(1)' }],
    [{ unsafeUrl: 'file:///etc/passwd' }, { kind: 'refused', url: 'file:///etc/passwd' }],
    [{ unsafeUrl: 'other.pdf', newWindow: true }, { kind: 'refused', url: 'other.pdf' }],
    [{ action: 'Print' }, { kind: 'refused' }],
    [{}, null],
  ];
  for (const [fields, want] of cases) assert.deepEqual(link(fields), want, JSON.stringify(fields));
  assert.equal(linkTarget({ subtype: 'Widget', url: 'https://example.org' }), null);
  assert.equal(isOutwardUrl('ftp://example.org'), false);
  assert.equal(isOutwardUrl('not a url'), false);
  // Corners in either order give the same box, as fractions of the page.
  assert.deepEqual(linkBox([150, 80, 50, 40], 200, 400), { left: 0.25, top: 0.1, width: 0.5, height: 0.1 });
});

test('a press that moves more than a few pixels before its release is a drag', () => {
  assert.equal(wasDrag({ x: 10, y: 10 }, { x: 13, y: 13 }), false);
  assert.equal(wasDrag({ x: 10, y: 10 }, { x: 30, y: 10 }), true);
  assert.equal(wasDrag(null, { x: 30, y: 10 }), false);
});

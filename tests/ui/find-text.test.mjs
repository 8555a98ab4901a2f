// Find's pure parts: how page text and queries are folded, how a match maps back onto the text
// items the text layer draws, stepping through matches, the search through a document's pages,
// and what a link annotation leads to.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { searchTextOf, searchQueryOf, matchStarts, itemRanges } from '../../ui/reader/text/normalize.js';
import { stepFrom, countText } from '../../ui/reader/text/find-state.js';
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
});

test('a search goes through every page in order, asks ahead, and stops when cancelled', async () => {
  const pages = ['alpha', 'beta', 'alpha beta alpha', '', 'gamma'];
  const doc = { numPages: pages.length };
  const asked = [];
  const textOf = async (d, num) => {
    asked.push(num);
    await new Promise((resolve) => setTimeout(resolve, 6 - num));
    return pages[num - 1];
  };
  const hits = [];
  const progress = [];
  const whole = await searchDocument(doc, 'alpha', {
    onPage: (num, starts) => hits.push([num, starts]),
    onProgress: (done, total) => progress.push(`${done}/${total}`),
    cancelled: () => false,
    textOf,
  });
  assert.equal(whole, true);
  assert.deepEqual(hits, [[1, [0]], [3, [0, 11]]]);
  assert.deepEqual(progress, ['1/5', '2/5', '3/5', '4/5', '5/5']);
  // Pages are asked for ahead of the one read: the worker never idles.
  assert.deepEqual(asked.slice(0, 5), [1, 2, 3, 4, 5]);

  let stop = false;
  const seen = [];
  const partial = await searchDocument(doc, 'a', {
    onPage: (num) => { seen.push(num); stop = true; },
    onProgress: () => {},
    cancelled: () => stop,
    textOf,
  });
  assert.equal(partial, false);
  assert.deepEqual(seen, [1]);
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

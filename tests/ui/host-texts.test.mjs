// Find's count over the host's page texts: batches from the view on screen that never cross the
// wrap, the count whole only once every page is read, the engine reading where the host fails,
// and a page counted from the host's text counted again from the engine's once it is shown.
import { test } from 'node:test';
import assert from 'node:assert/strict';

// The host's bridge, as the shell installs it before any script runs.
const asked = [];
let hostFails = false;
globalThis.__LEAFMERE__ = {
  invoke: async (command, args) => {
    if (command === 'release_page_texts') return null;
    asked.push([args.first, args.count]);
    await new Promise((resolve) => setTimeout(resolve, 2));
    if (hostFails) throw 'page texts: not the document on screen';
    // Plain text as poppler gives it: capitals, a word broken at a line's end.
    return Array.from({ length: args.count }, (_, k) => `Page ${args.first + k}\nA Bea-\nCON here.`);
  },
};
const { hostLanes, rememberHostPath, hostPathOf } = await import('../../ui/reader/text/host-texts.js');
const { searchDocument } = await import('../../ui/reader/text/search.js');
const { keepPageText, keepProvisionalText, keptPageText, onExactText, forgetPageTexts } = await import('../../ui/reader/text/page-texts.js');
const { found, resetFound, addPageMatches, replacePageMatches, countText } = await import('../../ui/reader/text/find-state.js');

async function count(doc, from, engineText) {
  const read = [];
  const progress = [];
  const whole = await searchDocument(doc, 'beacon', {
    from,
    lanes: hostLanes(doc, { path: '/docs/long.pdf', engineText, paused: () => false }),
    onPage: (num, starts) => read.push([num, starts.length]),
    onProgress: (done, total) => progress.push(done === total),
    cancelled: () => false,
  });
  return { whole, read, progress };
}

test('host texts: batches from the start page, never across the wrap; whole once every page is read; the engine reads where the host fails', async () => {
  const doc = { numPages: 100 };
  rememberHostPath({ path: '/docs/long.pdf', doc });
  assert.equal(hostPathOf(doc), '/docs/long.pdf');
  // The page on screen is kept already from its text layer: the host is not asked for it.
  keepPageText(doc, 90, [{ str: 'the beacon', hasEOL: true }]);
  const engine = [];
  const { whole, read, progress } = await count(doc, 90, async (num) => { engine.push(num); return ''; });
  assert.equal(whole, true);
  assert.deepEqual(engine, []);
  assert.deepEqual(read.map(([num]) => num).sort((a, b) => a - b), Array.from({ length: 100 }, (_, k) => k + 1));
  assert.ok(read.every(([, n]) => n === 1), 'every page holds one folded "beacon"');
  assert.deepEqual(progress.map(String), [...Array(progress.length - 1).fill('false'), 'true']);
  // Page 90 is kept and read alone, then pages to the last one, then from page 1 in growing batches.
  assert.deepEqual(asked[0], [91, 1]);
  assert.ok(asked.some(([first]) => first === 1));
  assert.ok(asked.every(([first, n]) => first + n - 1 <= 100 && !(first <= 90 && first + n > 90)));
  assert.deepEqual(keptPageText(doc, 5), { text: 'page 5 a beacon here.', exact: false });

  // A second search reads memory only.
  asked.length = 0;
  assert.equal((await count(doc, 1, async () => '')).whole, true);
  assert.deepEqual(asked, []);

  // The host refuses: the pages asked and every later one come from the engine, said once.
  forgetPageTexts();
  hostFails = true;
  const other = { numPages: 30 };
  rememberHostPath({ path: '/docs/long.pdf', doc: other });
  const warned = [];
  const warn = console.warn;
  console.warn = (...args) => warned.push(args.join(' '));
  try {
    const failed = await count(other, 1, async (num) => { engine.push(num); return num === 7 ? 'beacon' : ''; });
    assert.equal(failed.whole, true);
    assert.deepEqual(engine.sort((a, b) => a - b), Array.from({ length: 30 }, (_, k) => k + 1));
    assert.deepEqual(failed.read.filter(([, n]) => n).map(([num]) => num), [7]);
  } finally {
    console.warn = warn;
    hostFails = false;
  }
  assert.equal(warned.filter((w) => w.includes('host page texts failed')).length, 1);
  assert.equal(hostPathOf(other), null);
  forgetPageTexts();
});

test('a page counted from the host text is counted again from the engine text once shown; the current match stays put', () => {
  const doc = { numPages: 10 };
  resetFound(doc, 'beacon', 4);
  addPageMatches(4, [0]);
  addPageMatches(6, [3, 40]);
  addPageMatches(8, [1]);
  found.current = 2; // page 6's second match
  // The engine's text of page 6 holds one match more, before the others.
  replacePageMatches(6, [0, 5, 44]);
  assert.deepEqual(found.matches.map((m) => `${m.page}:${m.start}`), ['4:0', '6:0', '6:5', '6:44', '8:1']);
  assert.equal(found.current, 2);
  assert.equal(countText(found.current, found.matches.length, false), '3 / 5+');
  // A current match after the page moves with the matches before it.
  found.current = 4;
  replacePageMatches(6, [9]);
  assert.equal(found.matches[found.current].page, 8);
  // The current match's page holds none any more: no current match there.
  found.current = 1;
  replacePageMatches(6, []);
  assert.equal(found.current, -1);

  // The text layer's text of a page kept from the host replaces it and says so when it differs.
  const told = [];
  onExactText((d, num, text) => told.push([num, text]));
  forgetPageTexts();
  const page = { numPages: 3 };
  assert.equal(keepProvisionalText(page, 1, 'the beacon'), 'the beacon');
  assert.equal(keepProvisionalText(page, 2, 'same'), 'same');
  keepPageText(page, 2, [{ str: 'Same' }]);
  keepPageText(page, 1, [{ str: 'The ' }, { str: 'beacon', hasEOL: true }, { str: 'Beacon' }]);
  keepPageText(page, 1, [{ str: 'not again' }]);
  assert.deepEqual(told, [[1, 'the beacon beacon']]);
  assert.deepEqual(keptPageText(page, 1), { text: 'the beacon beacon', exact: true });
  // An exact text is never replaced by the host's.
  assert.equal(keepProvisionalText(page, 1, 'late'), 'the beacon beacon');
  onExactText(() => {});
  forgetPageTexts();
});

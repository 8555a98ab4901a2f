#!/usr/bin/env node
// Find in a 2,000-page text document, in the reader's window (WebKitGTK, the real executable
// under Xvfb) and in headless Chromium (plain-browser mode), one after the other in one run:
//   first search   a word typed on page 1: the whole document's text is extracted in the
//                  engine's worker for the first time; time to the whole count
//   Enter          a second word, on a late page, asked with Enter at once: time until its page
//                  is shown with the current match marked, and until the whole count
//   kept text      what the extracted text of the document costs (characters × 2 bytes)
//
//   node bench/find-search.mjs [rounds]     (default 3 rounds of the Enter search)
import { existsSync, mkdirSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { findDocument } from '../tests/fixtures/text-builders.mjs';
import { launch, openApp } from '../tests/browser/harness.mjs';
import { startDesktop, waitFor } from '../tests/app/harness.mjs';
import { launchDriven } from '../tests/app/page-driver.mjs';
import { median } from './stats.mjs';
import { OUT } from './fixtures.mjs';

const ROUNDS = Number(process.argv[2]) || 3;
const PAGES = 2000;
const LATE_PAGE = 1980;
const FILLER = 'Quiet pages hold long sentences about harbours, ships, tides and the people who read them';

async function documentPath() {
  mkdirSync(OUT, { recursive: true });
  const file = join(OUT, `text-${PAGES}.pdf`);
  if (!existsSync(file)) {
    const bytes = await findDocument({
      pages: PAGES,
      layout: { selectLine: { x: 72, y: 700, size: 20, text: 'Search benchmark' }, links: {
        chapterFive: { rect: [0, 0, 1, 1], page: 5, text: '' }, namedSeven: { rect: [0, 0, 1, 1], page: 7, text: '' },
        web: { rect: [0, 0, 1, 1], url: 'https://example.org', text: '' }, script: { rect: [0, 0, 1, 1], url: 'https://example.org', text: '' },
      }, wordPages: [1900, 1995] },
      // About 2,700 characters of text on every page, and the late word on one page only.
      extraLines: (n) => [...Array.from({ length: 30 }, (_, i) => `${FILLER} (${n}.${i}).`), ...(n === LATE_PAGE ? ['The lantern burns.'] : [])],
    });
    writeFileSync(`${file}.tmp`, bytes);
    renameSync(`${file}.tmp`, file);
  }
  return file;
}

// Runs in the page: types `word` (as the field's input event), presses Enter at once (findStep),
// and answers the times from then until the page of the current match is shown marked and until
// the count is whole. `page` is the match's page.
const SEARCH = `async (word, page) => {
  const { state } = await import('./reader/core/state.js');
  const { found } = await import('./reader/text/find-state.js');
  const { openFindBox, findStep } = await import('./reader/text/find.js');
  const { showPage } = await import('./reader/view/render.js');
  const { keptTextChars } = await import('./reader/text/page-texts.js');
  await showPage(1);
  openFindBox();
  const input = document.getElementById('findInput');
  const t0 = performance.now();
  input.value = word;
  input.dispatchEvent(new Event('input'));
  findStep(1);
  let shown = null;
  let complete = null;
  while (shown === null || complete === null) {
    const marked = document.querySelector('#pageHost .highlight.selected');
    if (shown === null && state.currentPage === page && marked) shown = performance.now() - t0;
    if (complete === null && found.complete && found.query === word) complete = performance.now() - t0;
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
  return { shown, complete, count: found.matches.length, keptBytes: 2 * keptTextChars(state.pdfDoc) };
}`;

async function measure(evaluate) {
  const first = await evaluate('lighthouse', 1900);
  const enter = [];
  for (let round = 0; round < ROUNDS; round += 1) enter.push(await evaluate(round % 2 ? 'lighthouse' : 'lantern', round % 2 ? 1900 : LATE_PAGE));
  return { first, enter };
}

async function inChromium(file) {
  const session = await launch({ server: { fixturesRoot: OUT } });
  try {
    const page = await session.newPage();
    await openApp(page, session, `?file=/fixtures/${file.split('/').pop()}`);
    await page.waitForFunction(() => document.getElementById('pageIndicator').textContent.includes('/ 2000'), null, { timeout: 60000 });
    return await measure((word, at) => page.evaluate(`(${SEARCH})(${JSON.stringify(word)}, ${at})`));
  } finally {
    await session.close();
  }
}

async function inReader(file) {
  const desk = await startDesktop();
  try {
    const app = launchDriven(desk, [file]);
    await app.waitForConsole(/CONSOLE \w+ leafmere: boot done/);
    await waitFor(() => app.evaluate("return document.getElementById('pageIndicator').textContent.includes('/ 2000');"), { timeout: 60000, what: 'the document open' });
    return await measure((word, at) => app.evaluate(`return (${SEARCH})(${JSON.stringify(word)}, ${at});`, { timeout: 300000 }));
  } finally {
    await desk.stop();
  }
}

const ms = (v) => `${Math.round(v)} ms`;
const file = await documentPath();
const rows = [];
for (const [name, run] of [['reader (WebKitGTK)', inReader], ['headless Chromium', inChromium]]) {
  const { first, enter } = await run(file);
  rows.push({
    name,
    first: ms(first.complete),
    shown: ms(median(enter.map((r) => r.shown))),
    complete: ms(median(enter.map((r) => r.complete))),
    count: `${first.count} / ${enter[0].count}`,
    kept: `${(first.keptBytes / 1048576).toFixed(1)} MiB`,
  });
}
console.log(`find in ${PAGES} pages, ${ROUNDS} Enter rounds, medians`);
console.log('| Where | First search, whole count | Enter: match shown | Enter: whole count | Matches | Kept text |');
console.log('|---|---|---|---|---|---|');
for (const r of rows) console.log(`| ${r.name} | ${r.first} | ${r.shown} | ${r.complete} | ${r.count} | ${r.kept} |`);

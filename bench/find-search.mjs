#!/usr/bin/env node
// Find in a 2,000-page text document in the reader's window (WebKitGTK, the real executable under
// Xvfb, through the page driver), beside Debian's `pdftotext` on the same file, interleaved round
// by round so that both meet the same load. Every round opens the document afresh by its path,
// as a double-click does, so the count reads the host's page texts (nothing extracted, nothing
// parsed) and measures:
//   front, from 1200   the view on page 1200, a word of that page (and of two other pages) typed:
//                      time from the last key until page 1200's match is current and marked,
//                      and until the count is whole
//   front, from 2000   the view on the last page, a word of that page typed: time until it is
//                      current and marked
//   engine alone       the same count over the document opened from its bytes (no path, so the
//                      engine reads every page, as in a plain browser): the route it replaces
//   turns              page turns one after another (the turn's request to its animation's
//                      first step) while such a search runs, and the same turns without one
//
//   node bench/find-search.mjs [rounds]     (default 3)
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { findDocument } from '../tests/fixtures/text-builders.mjs';
import { startDesktop, waitFor } from '../tests/app/harness.mjs';
import { launchDriven } from '../tests/app/page-driver.mjs';
import { median } from './stats.mjs';
import { OUT } from './fixtures.mjs';

const ROUNDS = Number(process.argv[2]) || 3;
const PAGES = 2000;
const FRONT = 1200;
const TURNS = 8;
const FILLER = 'Quiet pages hold long sentences about harbours, ships, tides and the people who read them';
// Where the searched words stand: "beacon" in front of page 1200 and further on; "anchorage" on the last page only.
const WORDS = { beacon: [300, FRONT, 1700], anchorage: [PAGES] };

async function documentPath() {
  mkdirSync(OUT, { recursive: true });
  const file = join(OUT, `find-${PAGES}.pdf`);
  if (!existsSync(file)) {
    const bytes = await findDocument({
      pages: PAGES,
      layout: { selectLine: { x: 72, y: 700, size: 20, text: 'Search benchmark' }, links: {
        chapterFive: { rect: [0, 0, 1, 1], page: 5, text: '' }, namedSeven: { rect: [0, 0, 1, 1], page: 7, text: '' },
        web: { rect: [0, 0, 1, 1], url: 'https://example.org', text: '' }, script: { rect: [0, 0, 1, 1], url: 'https://example.org', text: '' },
      }, wordPages: [] },
      // About 3,100 characters of text on every page.
      extraLines: (n) => [
        ...Array.from({ length: 30 }, (_, i) => `${FILLER} (${n}.${i}).`),
        ...Object.entries(WORDS).filter(([, pages]) => pages.includes(n)).map(([word]) => `The ${word} is here.`),
      ],
    });
    writeFileSync(`${file}.tmp`, bytes);
    renameSync(`${file}.tmp`, file);
  }
  return file;
}

// Runs in the page. Opens the document afresh from its own bytes, shows page `start`, types
// `word` and answers the times from the last key until the match on page `front` is current and
// marked, and until the count is whole; with `turns`, turns pages forward meanwhile (each turn
// once the last has ended) and answers their latencies, counting only those begun before the
// count was whole. `search` false: the same turns, nothing searched.
const ROUND = `async ({ path, fromBytes, start, word, front, turns, search }) => {
  const { state } = await import('./reader/core/state.js');
  const { found } = await import('./reader/text/find-state.js');
  const { openFindBox, closeFindBox } = await import('./reader/text/find.js');
  const { showPage } = await import('./reader/view/render.js');
  const { turnPage } = await import('./reader/turn/turn.js');
  const { openPath, openData } = await import('./reader/open/open.js');
  const { keptTextChars } = await import('./reader/text/page-texts.js');
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  closeFindBox();
  const before = state.pdfDoc;
  if (fromBytes) {
    const bytes = await state.pdfDoc.getData();
    await openData(bytes, document.getElementById('docTitle').textContent, bytes.length);
  } else {
    await openPath(path);
  }
  if (state.pdfDoc === before) throw new Error('the document did not open again');
  await showPage(start);
  // The neighbours' prerender and the text layer settle first.
  await sleep(800);
  let started = null;
  const host = document.getElementById('pageHost');
  const watch = new MutationObserver((records) => {
    const now = performance.now();
    for (const r of records) {
      if ((r.type === 'attributes' && r.target.classList.contains('turn-to-center'))
        || [...r.addedNodes].some((n) => n.classList?.contains('curl-layer'))) started ??= now;
    }
  });
  watch.observe(host, { childList: true, subtree: true, attributes: true, attributeFilter: ['class'] });
  const t0 = performance.now();
  if (search) {
    openFindBox();
    const input = document.getElementById('findInput');
    input.value = word;
    input.dispatchEvent(new Event('input'));
  }
  let shown = null;
  let complete = null;
  const latencies = [];
  let turnsDone = false;
  const poll = async () => {
    // Without a word in front, the search is only the load the turns meet.
    while (search && (front ? shown === null || complete === null : !turnsDone)) {
      const marked = document.querySelector('#pageHost .highlight.selected');
      if (shown === null && state.currentPage === front && marked) shown = performance.now() - t0;
      if (complete === null && found.complete && found.query === word) complete = performance.now() - t0;
      await sleep(2);
    }
  };
  const turning = async () => {
    // The search has begun (its typing pause is over) before the first turn.
    await sleep(200);
    for (let i = 0; i < turns; i += 1) {
      started = null;
      const asked = performance.now();
      const during = search && complete === null;
      const turn = turnPage(1);
      while (started === null) await sleep(1);
      if (!search || during) latencies.push(started - asked);
      await turn;
      await sleep(150);
    }
    turnsDone = true;
  };
  await Promise.all([poll(), turning()]);
  watch.disconnect();
  return { shown, complete, latencies, count: found.matches.length, keptBytes: 2 * keptTextChars(state.pdfDoc) };
}`;

// poppler's text of every page on two threads with nothing else in the process
// (bench/poppler-texts.c): what the reader's extraction costs without the reader around it.
const POPPLER_TEXTS = join(OUT, 'poppler-texts');
function popplerAloneMs(file) {
  if (!existsSync(POPPLER_TEXTS)) {
    execFileSync('sh', ['-c', `cc -O2 -o '${POPPLER_TEXTS}' bench/poppler-texts.c $(pkg-config --cflags --libs poppler-glib) -lpthread`],
      { cwd: join(OUT, '..', '..') });
  }
  return Number(/: (\d+) ms/.exec(execFileSync(POPPLER_TEXTS, [file, '2'], { encoding: 'utf8' }))[1]);
}

function pdftotextMs(file) {
  const t0 = performance.now();
  execFileSync('pdftotext', [file, join(OUT, 'find-pdftotext.txt')]);
  return performance.now() - t0;
}

const load = () => Number(readFileSync('/proc/loadavg', 'utf8').split(' ')[0]);
const ms = (v) => (v === null || v === undefined ? '–' : `${Math.round(v)} ms`);
const ratio = (a, b) => `${(a / b).toFixed(2)}×`;

const file = await documentPath();
const desk = await startDesktop();
const rounds = [];
let hostRoute = false;
try {
  const app = launchDriven(desk, [file]);
  await app.waitForConsole(/CONSOLE \w+ leafmere: boot done/, { timeout: 180000 });
  app.waitForConsole(/leafmere: page texts from the host/, { timeout: 600000 }).then(() => { hostRoute = true; }, () => {});
  await waitFor(() => app.evaluate(`return document.getElementById('pageIndicator').textContent.includes('/ ${PAGES}');`), { timeout: 60000, what: 'the document open' });
  const run = (args) => app.evaluate(`return (${ROUND})(${JSON.stringify({ path: file, ...args })});`, { timeout: 300000 });
  for (let round = 0; round < ROUNDS; round += 1) {
    const r = { load: load() };
    r.pdftotext = pdftotextMs(file);
    r.popplerAlone = popplerAloneMs(file);
    r.front = await run({ start: FRONT, word: 'beacon', front: FRONT, turns: 0, search: true });
    r.engine = await run({ fromBytes: true, start: FRONT, word: 'beacon', front: FRONT, turns: 0, search: true });
    r.last = await run({ start: PAGES, word: 'anchorage', front: PAGES, turns: 0, search: true });
    // Turns from page 100 while a word found nowhere is searched (no match takes the view away).
    r.turnsSearching = await run({ start: 100, word: 'driftwood', front: null, turns: TURNS, search: true });
    r.turnsAlone = await run({ start: 100, word: 'driftwood', front: null, turns: TURNS, search: false });
    r.pdftotextAfter = pdftotextMs(file);
    r.hostFailures = app.lines.filter((l) => /host page texts failed/.test(l.text)).length;
    rounds.push(r);
    console.error(`round ${round + 1}: load ${r.load}, pdftotext ${ms(r.pdftotext)} / ${ms(r.pdftotextAfter)}, poppler alone ${ms(r.popplerAlone)}, whole count ${ms(r.front.complete)} (engine alone ${ms(r.engine.complete)}), `
      + `front ${ms(r.front.shown)}, last ${ms(r.last.shown)}, turns ${r.turnsSearching.latencies.map(Math.round)} vs ${r.turnsAlone.latencies.map(Math.round)}`);
  }
} finally {
  await desk.stop();
}

const med = (pick) => median(rounds.map(pick));
const pdftotext = med((r) => (r.pdftotext + r.pdftotextAfter) / 2);
const whole = med((r) => r.front.complete);
const turnSearching = median(rounds.flatMap((r) => r.turnsSearching.latencies));
const turnAlone = median(rounds.flatMap((r) => r.turnsAlone.latencies));
console.log(`find in ${PAGES} pages, ${ROUNDS} rounds, medians; load average ${rounds.map((r) => r.load).join(', ')}`);
console.log('| Measure | Reader | Reference (same run) | Ratio |');
console.log('|---|---|---|---|');
console.log(`| Whole count, from page ${FRONT} | ${ms(whole)} | pdftotext, whole file: ${ms(pdftotext)} | ${ratio(whole, pdftotext)} |`);
console.log(`| Poppler alone, two threads, nothing else (bench/poppler-texts.c) | ${ms(med((r) => r.popplerAlone))} | pdftotext, whole file: ${ms(pdftotext)} | ${ratio(med((r) => r.popplerAlone), pdftotext)} |`);
console.log(`| Whole count by the engine alone (opened from bytes) | ${ms(med((r) => r.engine.complete))} | pdftotext, whole file: ${ms(pdftotext)} | ${ratio(med((r) => r.engine.complete), pdftotext)} |`);
console.log(`| Match in front current and marked, from page ${FRONT} | ${ms(med((r) => r.front.shown))} | the whole count: ${ms(whole)} | ${ratio(med((r) => r.front.shown), whole)} |`);
console.log(`| Match in front current and marked, from page ${PAGES} | ${ms(med((r) => r.last.shown))} | the whole count: ${ms(whole)} | ${ratio(med((r) => r.last.shown), whole)} |`);
console.log(`| Turn latency during a search (${rounds.reduce((n, r) => n + r.turnsSearching.latencies.length, 0)} turns) | ${ms(turnSearching)} | without a search: ${ms(turnAlone)} | ${ratio(turnSearching, turnAlone)} |`);
console.log(`| Kept text | ${(rounds[0].front.keptBytes / 1048576).toFixed(1)} MiB | | |`);
console.log(`matches: ${rounds[0].front.count} "beacon", ${rounds[0].last.count} "anchorage"; page texts from the host: ${hostRoute ? 'yes' : 'no'}, `
  + `host route failures (the engine read the pages): ${rounds.at(-1)?.hostFailures ?? 0}`);

#!/usr/bin/env node
// A large document's first opening in a fresh reader, as a user meets it: the reader has just
// started (nothing read yet, its memory untouched), and a second start names a 400 MiB document.
//
//   node bench/first-opening.mjs [rounds]
//
// Each round starts a new reader on the app tests' throw-away desktop and measures, in its page
// (the test build's page driver):
// - read: `loadPdfBytes` of the whole file, the reader's own byte path, once; the read rate;
// - second start → first page: a second `leafmere <file>` is spawned; the time from its spawn to
//   the first view mounted (the start screen closes) and to the frame after it painted, on the
//   wall clock of both sides.
// Beside them, in the same run: `cat` of the file from the page cache, and a plain process
// filling one fresh buffer of the file's size in 16 MiB reads (what any reader that holds the
// file in memory pays). Writes bench/out/first-opening.json and prints a table. Not a test.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import { startDesktop } from '../tests/app/harness.mjs';
import { launchDriven } from '../tests/app/page-driver.mjs';
import { OUT, ensurePaddedDocument } from './fixtures.mjs';
import { catMs, freshBufferMs } from './memory-references.mjs';
import { median } from './stats.mjs';

const ROUNDS = Number(process.argv[2]) || 3;
const MIB = 1024 * 1024;
const BIG = { path: join(OUT, 'bytes-400.pdf'), size: 400 * MIB };
const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const ENGLISH = { LANG: 'en_US.UTF-8', LANGUAGE: 'en' };
const log = (text) => process.stderr.write(`first-opening: ${text} (load ${loadavg()[0].toFixed(1)})\n`);
const rate = (ms) => BIG.size / MIB / (ms / 1000);

const READ_ONCE = `
  const { loadPdfBytes } = await import('app://main/reader/pdf/bytes.js');
  const start = performance.now();
  const bytes = await loadPdfBytes(${JSON.stringify(BIG.path)}, ${BIG.size});
  const ms = performance.now() - start;
  if (bytes.length !== ${BIG.size}) throw new Error('short read: ' + bytes.length);
  return { ms, route: __LEAFMERE__.bytes.route() };
`;

// Wall-clock moments (ms since the epoch) of the first view mounted and painted after now.
const WATCH_OPENING = `
  const screen = document.getElementById('startScreen');
  window.__opening = new Promise((resolve) => {
    new MutationObserver((_, observer) => {
      if (!screen.classList.contains('closed')) return;
      observer.disconnect();
      const mounted = performance.timeOrigin + performance.now();
      requestAnimationFrame(() => requestAnimationFrame(() =>
        resolve({ mounted, painted: performance.timeOrigin + performance.now() })));
    }).observe(screen, { attributes: true, attributeFilter: ['class'] });
  });
  return true;
`;

async function freshReader(desk, work) {
  const app = launchDriven(desk, [], { env: ENGLISH });
  try {
    await app.waitForConsole(BOOT_DONE, { timeout: 120000 });
    return await work(app);
  } finally {
    await app.stop();
  }
}

ensurePaddedDocument(BIG, log);
catMs(BIG.path); // into the page cache
const figures = { cat: [], fresh: [], read: [], mounted: [], painted: [] };
const desk = await startDesktop();
try {
  for (let round = 0; round < ROUNDS; round++) {
    log(`round ${round + 1}/${ROUNDS}`);
    figures.cat.push(catMs(BIG.path));
    figures.fresh.push(freshBufferMs(BIG));
    const read = await freshReader(desk, (app) => app.evaluate(READ_ONCE, { timeout: 120000 }));
    if (read.route !== 'extension') throw new Error(`read through ${read.route}, not the extension`);
    figures.read.push(read.ms);
    await freshReader(desk, async (app) => {
      await app.evaluate(WATCH_OPENING);
      const spawned = Date.now();
      const second = desk.launch([BIG.path], { env: ENGLISH });
      await second.waitForExit({ timeout: 30000 });
      const { mounted, painted } = await app.evaluate('return await window.__opening;', { timeout: 120000 });
      figures.mounted.push(mounted - spawned);
      figures.painted.push(painted - spawned);
    });
  }
} finally {
  await desk.stop();
}

const ms = (xs) => `${median(xs).toFixed(0)} ms (${Math.min(...xs).toFixed(0)}–${Math.max(...xs).toFixed(0)})`;
const lines = [
  `Rounds: ${ROUNDS}; load average at the end ${loadavg().map((l) => l.toFixed(1)).join(' ')}.`,
  '',
  '| 400 MiB document | median (range) | median MiB/s | ÷ `cat` |',
  '|---|---|---|---|',
  ...[
    ['`cat` from the page cache', figures.cat],
    ['plain process, one fresh buffer, 16 MiB reads', figures.fresh],
    ['reader just started: `loadPdfBytes`, first read', figures.read],
  ].map(([label, xs]) => `| ${label} | ${ms(xs)} | ${rate(median(xs)).toFixed(0)} | ${(median(figures.cat) / median(xs)).toFixed(2)}× |`),
  '',
  '| second start naming it → | median (range) |',
  '|---|---|',
  `| first view mounted | ${ms(figures.mounted)} |`,
  `| first view painted | ${ms(figures.painted)} |`,
];
console.log(lines.join('\n'));
writeFileSync(join(OUT, 'first-opening.json'), JSON.stringify({ rounds: ROUNDS, ...figures }, null, 2));

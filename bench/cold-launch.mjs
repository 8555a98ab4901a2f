#!/usr/bin/env node
// A launch with a path whose file is not in the page cache (a document not read since boot, or
// pushed out since): process start → "leafmere: boot done" (printed after the launch document's
// first view), for this build and a base build taking turns, so a change in the machine's load
// falls on both alike. Before each launch the file's cached pages are dropped (`dd iflag=nocache
// count=0`, the file's own POSIX_FADV_DONTNEED; `fincore` confirms). Made to judge reading the
// launch document ahead while the web process starts (tried and dropped: bench/README.md). Not
// a test; bench/run.sh leaves it out, as it needs a second build.
//
//   node bench/cold-launch.mjs BASE_BIN [rounds]
//       BASE_BIN: the executable of another commit, with lib/leafmere/ copied beside it
import { execFileSync } from 'node:child_process';
import { mkdirSync, existsSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { startDesktop, LEAFMERE_BIN } from '../tests/app/harness.mjs';
import { textDocument } from '../tests/fixtures/pdf-builders.mjs';
import { OUT, ensurePaddedDocument } from './fixtures.mjs';
import { median } from './stats.mjs';

const BASE = process.argv[2];
const ROUNDS = Number(process.argv[3]) || 5;
if (!BASE || !existsSync(BASE)) throw new Error('usage: node bench/cold-launch.mjs BASE_BIN [rounds]');
const log = (text) => process.stderr.write(`cold-launch: ${text} (load ${loadavg()[0].toFixed(1)})\n`);

mkdirSync(OUT, { recursive: true });
const MANUAL = join(OUT, 'manual-113.pdf');
if (!existsSync(MANUAL)) writeFileSync(MANUAL, await textDocument({ pages: 113, title: 'A small manual' }));
const BIG = { path: join(OUT, 'bytes-400.pdf'), size: 400 * 1024 * 1024 };
ensurePaddedDocument(BIG, log);
const DOCS = [{ name: 'manual-113.pdf', path: MANUAL }, { name: '400 MiB', path: BIG.path }];
const SUBJECTS = [{ name: 'this build', bin: LEAFMERE_BIN }, { name: 'base build', bin: BASE }];

/** Cached share of the file, 0..1, after dropping its pages. */
function evict(path) {
  execFileSync('dd', [`if=${path}`, 'iflag=nocache', 'count=0'], { stdio: 'ignore' });
  const [res, size] = execFileSync('fincore', ['-b', '-n', '-o', 'RES,SIZE', path], { encoding: 'utf8' })
    .trim().split(/\s+/).map(Number);
  return res / size;
}

let folders = 0;
async function launchMs(desk, bin, doc) {
  const dataHome = join(desk.root, `data-${++folders}`);
  mkdirSync(join(dataHome, 'com.tovaro.app'), { recursive: true });
  writeFileSync(join(dataHome, 'com.tovaro.app', 'data.json'),
    JSON.stringify({ progress: {}, recents: [], settings: {}, migrated: true }));
  const cached = evict(doc);
  const start = performance.now();
  const app = desk.launch([doc], { bin, env: { LANG: 'en_US.UTF-8', LANGUAGE: 'en', XDG_DATA_HOME: dataHome } });
  let done = null;
  for (const stream of [app.child.stdout, app.child.stderr]) {
    stream.on('data', (chunk) => { if (done === null && /leafmere: boot done/.test(chunk)) done = performance.now(); });
  }
  await app.waitForConsole(/leafmere: boot done/, { timeout: 120000 });
  await app.stop();
  return { ms: done - start, cached };
}

const desk = await startDesktop();
const results = {};
try {
  for (let round = 0; round < ROUNDS; round++) {
    const order = round % 2 ? [...SUBJECTS].reverse() : SUBJECTS;
    for (const doc of DOCS) {
      for (const subject of order) {
        const { ms, cached } = await launchMs(desk, subject.bin, doc.path);
        ((results[doc.name] ??= {})[subject.name] ??= []).push(ms);
        log(`round ${round + 1} ${doc.name} ${subject.name}: ${ms.toFixed(0)} ms (cached before: ${(cached * 100).toFixed(0)} %)`);
      }
    }
  }
} finally {
  await desk.stop();
}
console.log('| document | this build | base build | this ÷ base |\n|---|---|---|---|');
for (const [doc, by] of Object.entries(results)) {
  const a = median(by['this build']);
  const b = median(by['base build']);
  console.log(`| ${doc} | ${a.toFixed(0)} ms | ${b.toFixed(0)} ms | ${(a / b).toFixed(2)}× |`);
}

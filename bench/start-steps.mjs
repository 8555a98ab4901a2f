#!/usr/bin/env node
// Where a start spends its time: the reader started N times with LEAFMERE_START_TRACE=1 on the
// app tests' throw-away desktop (Xvfb 1920 × 1080, openbox), with no document and with the
// 113-page manual named at launch, taking turns. Every host step and page mark is put on one
// clock from process start (the host's monotonic clock, the page's wall clock through the
// host's "clock" pair), beside the first picture the pixel watcher sees (bench/out/xwatch:
// more than one colour; with a document, white paper in the middle). Prints the median of each
// step and the step's share since the one before. Nothing here is a test.
//
//   node bench/start-steps.mjs [runs]          runs default 3; LANG is set as a user's would be
//   STEPS_BIN=path adds a second build taking its turns beside this one
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDesktop, LEAFMERE_BIN } from '../tests/app/harness.mjs';
import { textDocument } from '../tests/fixtures/pdf-builders.mjs';
import { OUT } from './fixtures.mjs';
import { median } from './stats.mjs';

const RUNS = Number(process.argv[2]) || 3;
const XWATCH = join(OUT, 'xwatch');
const MANUAL = join(OUT, 'manual-113.pdf');
const APP_ENV = { LANG: 'fr_FR.UTF-8', LANGUAGE: 'fr', LEAFMERE_START_TRACE: '1' };
const TRACE = /leafmere-trace: (clock|host|page) ([\d.]+) (.*)$/;

if (!existsSync(XWATCH)) throw new Error('build bench/out/xwatch first (bench/run.sh)');
mkdirSync(OUT, { recursive: true });
if (!existsSync(MANUAL)) writeFileSync(MANUAL, await textDocument({ pages: 113, title: 'A small manual' }));

const builds = [{ name: 'this build', bin: LEAFMERE_BIN }];
if (process.env.STEPS_BIN) builds.push({ name: 'other build', bin: process.env.STEPS_BIN });

let folders = 0;
// Night paper stored for a start with no document (the first picture must be night); day paper
// for a launch, whose page the pixel watcher knows by its white.
function dataHome(desk, doc) {
  const home = join(desk.root, `steps-data-${++folders}`);
  mkdirSync(join(home, 'com.tovaro.app'), { recursive: true });
  writeFileSync(join(home, 'com.tovaro.app', 'data.json'),
    JSON.stringify({ progress: {}, recents: [], settings: doc ? {} : { paper: 'night' }, migrated: true }));
  return home;
}

function firstPicture(desk, doc) {
  return new Promise((resolve) => {
    const child = spawn(XWATCH, [doc ? 'page' : 'paint', 'Leafmere', '60000'], { env: desk.env, stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    child.stdout.on('data', (c) => { out += c; });
    child.on('exit', (code) => resolve(code === 0 ? Number(out.trim().split(' ')[0]) : null));
  });
}

/** One start: { step name → ms since process start }. */
async function oneStart(desk, build, doc) {
  const wallAtSpawn = Date.now();
  const monoAtSpawn = Number(process.hrtime.bigint()) / 1e6;
  const picture = firstPicture(desk, doc);
  const app = desk.launch(doc ? [doc] : [], { bin: build.bin, env: { ...APP_ENV, XDG_DATA_HOME: dataHome(desk, doc) } });
  try {
    await app.waitForConsole(/leafmere: boot done/, { timeout: 120000 });
    const shown = await picture;
    await sleep(300);
    const steps = {};
    let wallMinusMono = null;
    const seen = new Map();
    for (const { text } of app.lines) {
      const m = TRACE.exec(text);
      if (!m) continue;
      const [, kind, at, rest] = m;
      if (kind === 'clock') {
        wallMinusMono = Number(rest) - Number(at);
        continue;
      }
      const since = kind === 'host' ? Number(at) - monoAtSpawn : Number(at) - wallMinusMono - monoAtSpawn;
      // A step seen again (a resource served twice) keeps its first time.
      const name = `${kind}: ${rest}`;
      if (!seen.has(name)) seen.set(name, since);
    }
    for (const [name, since] of seen) steps[name] = since;
    if (shown != null) steps['pixels: first picture'] = shown - wallAtSpawn;
    return steps;
  } finally {
    await app.stop();
  }
}

const results = {};
const desk = await startDesktop();
const load = [loadavg()[0]];
try {
  for (let run = 1; run <= RUNS; run++) {
    for (const doc of [null, MANUAL]) {
      for (const build of builds) {
        const key = `${build.name}, ${doc ? 'launch with the manual' : 'start, no document'}`;
        process.stderr.write(`start-steps: run ${run}: ${key} (load ${loadavg()[0].toFixed(1)})\n`);
        (results[key] ??= []).push(await oneStart(desk, build, doc));
      }
    }
  }
} finally {
  await desk.stop();
}
load.push(loadavg()[0]);

const lines = [`Load average ${load[0].toFixed(1)} at the start, ${load[1].toFixed(1)} at the end; ${RUNS} runs; median ms since process start.`, ''];
for (const [key, runs] of Object.entries(results)) {
  const names = [...new Set(runs.flatMap((r) => Object.keys(r)))];
  const rows = names.map((name) => ({ name, at: median(runs.map((r) => r[name]).filter((v) => v != null)) }))
    .filter((r) => r.at != null)
    .sort((a, b) => a.at - b.at);
  lines.push(`### ${key}`, '', '| step | at | since the step before |', '|---|---|---|');
  let before = 0;
  for (const { name, at } of rows) {
    lines.push(`| ${name} | ${Math.round(at)} | ${Math.round(at - before)} |`);
    before = at;
  }
  lines.push('');
}
const text = lines.join('\n');
writeFileSync(join(OUT, 'start-steps.md'), text);
process.stdout.write(text);

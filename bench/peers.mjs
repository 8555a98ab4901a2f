#!/usr/bin/env node
// The reader beside its peers, on one throw-away desktop (the app tests' harness: Xvfb
// 1920 × 1080, openbox), every window full screen, in one run: the engine's floor (bench/floor.c,
// a WebKitGTK window that repaints a full-window canvas of text per key, and for a launch with a
// path a page that renders the document's first page with PDF.js and nothing else) and three
// native readers (evince, mupdf, zathura). Subjects take turns round by round, so a change in the
// machine's load falls on all of them alike. Writes bench/out/peers.json and bench/out/peers.md.
//
//   node bench/peers.mjs [rounds] [keys|start|memory ...]
//       rounds default 3; every section unless some are named; PEERS_ONLY=regex picks subjects;
//       PEERS_BASE_BIN=path adds the reader built from another commit (its executable copied
//       aside with lib/leafmere/ beside it), taking its turns beside this one
//
// Press → picture: bench/out/xwatch presses a key through XTEST once the window has held still
// for 700 ms and reports the time to the first changed picture, and the distinct pictures of a
// thin band across the middle until it holds still (an animation's frames). Start-up: process
// start → first picture with more than one colour; launch with a path → first picture with
// white paper in the middle of the window. Memory: proportional set size (PSS, from
// /proc/PID/smaps_rollup) of the process and everything below it, after the opening has
// settled, and again after 50 pages forward. Nothing here is a test: nothing fails on a figure.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDesktop, waitFor, runTool, REPO } from '../tests/app/harness.mjs';
import { textDocument } from '../tests/fixtures/pdf-builders.mjs';
import { OUT } from './fixtures.mjs';
import { processTree } from './proc-tree.mjs';
import { median } from './stats.mjs';

const ROUNDS = Number(process.argv[2]) || 3;
const SECTIONS = process.argv.slice(3);
const wanted = (section) => SECTIONS.length === 0 || SECTIONS.includes(section);
const XWATCH = join(OUT, 'xwatch');
const FLOOR = join(OUT, 'floor');
const PRESSES = 6;
const PAGED = 50;
const MANUAL = join(OUT, 'manual-113.pdf');
// The floor's opening loads the very engine files the build copied in for the reader.
const PDFJS = join(REPO, 'ui', 'vendor', 'pdfjs');
const APP_ENV = { LANG: 'en_US.UTF-8', LANGUAGE: 'en' };
const BOOT_LINE = /leafmere: boot done/;

const progress = (text) => process.stderr.write(`peers: ${text} (load ${loadavg()[0].toFixed(1)})\n`);

// --- processes ---------------------------------------------------------------------------

/** PSS in MiB of the tree under `root`, with each process's share by name. */
function treePss(root) {
  const parts = {};
  let total = 0;
  for (const pid of processTree(root)) {
    try {
      const kib = Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      parts[name] = (parts[name] ?? 0) + kib / 1024;
      total += kib / 1024;
    } catch {
      // gone meanwhile
    }
  }
  return { total, parts };
}

function xwatch(desk, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(XWATCH, args, { env: desk.env, stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (c) => { out += c; });
    child.on('exit', (code) => (code === 0
      ? resolve(out.trim().split('\n').map((line) => line.split(' ').map(Number)))
      : reject(new Error(`xwatch ${args.slice(0, 3).join(' ')} failed (${code})`))));
  });
}

// --- the subjects -------------------------------------------------------------------------

let dataFolders = 0;
/** A fresh data folder for the reader: every start is a first start; `settings` preset. */
function readerEnv(desk, settings, extra = {}) {
  const dataHome = join(desk.root, `data-${++dataFolders}`);
  mkdirSync(join(dataHome, 'com.tovaro.app'), { recursive: true });
  writeFileSync(join(dataHome, 'com.tovaro.app', 'data.json'),
    JSON.stringify({ progress: {}, recents: [], settings: settings ?? {}, migrated: true }));
  return { ...APP_ENV, XDG_DATA_HOME: dataHome, ...extra };
}

const reader = (name, extra = {}, bin = undefined) => ({
  name,
  title: 'Leafmere',
  next: 'Right',
  launch: (desk, doc, settings) => desk.launch(doc ? [doc] : [], { bin, env: readerEnv(desk, settings, extra) }),
  // The opening goes full screen by itself, then re-fits; the boot line comes after the first view.
  ready: async (desk, app) => { await app.waitForConsole(BOOT_LINE, { timeout: 120000 }); },
});

const native = (name, bin, args = []) => ({
  name,
  native: true,
  title: 'manual-113',
  next: 'Next',
  launch: (desk, doc) => desk.launch([...args, ...(doc ? [doc] : [])], { bin, env: { ...APP_ENV, HOME: desk.home } }),
  ready: async () => {},
});

const floor = (name, args) => ({
  ...native(name, FLOOR, args),
  title: 'Engine floor',
  native: false,
  floor: true,
  launch: (desk, doc) => desk.launch([...args, ...(doc ? [doc, PDFJS] : [])], { bin: FLOOR, env: { ...APP_ENV, HOME: desk.home } }),
});

const ALL_SUBJECTS = [
  reader('reader'),
  ...(process.env.PEERS_BASE_BIN ? [reader('reader, base build', {}, process.env.PEERS_BASE_BIN)] : []),
  reader('reader, GL compositing', { LEAFMERE_PAINTING: 'gpu' }),
  floor('engine floor, CPU painting', ['cpu']),
  floor('engine floor, GL compositing', []),
  { ...native('evince', 'evince'), startTitle: 'Recent Documents' },
  native('mupdf', 'mupdf'),
  { ...native('zathura', 'zathura'), startTitle: 'org.pwmt.zathura' },
];

// PEERS_ONLY (a regular expression) keeps only the subjects whose name it matches.
const SUBJECTS = ALL_SUBJECTS.filter((s) => !process.env.PEERS_ONLY || new RegExp(process.env.PEERS_ONLY).test(s.name));

/** The id of the first managed window whose title contains `title`. */
async function windowId(desk, title) {
  return waitFor(async () => {
    const { stdout } = await runTool('wmctrl', ['-l'], desk.env);
    return stdout.split('\n').map((line) => /^(0x[0-9a-f]+)\s+-?\d+\s+\S+\s(.*)$/.exec(line))
      .find((m) => m && m[2].includes(title))?.[1];
  }, { timeout: 60000, what: `a window titled "${title}"` });
}

async function fullScreen(desk, subject) {
  const id = await windowId(desk, subject.title);
  await waitFor(async () => {
    const g = await desk.windowGeometry(id);
    if (g.width === 1920 && g.height === 1080) return true;
    await runTool('wmctrl', ['-i', '-r', id, '-b', 'add,fullscreen'], desk.env);
    return false;
  }, { timeout: 30000, interval: 500, what: `${subject.name} at 1920x1080` });
}

async function stop(app) {
  await app.stop();
}

// --- measurements ------------------------------------------------------------------------

/** Press → first changed picture, frames and their span, for each of `keys` (in order). */
async function keys(desk, subject, settings, keyList) {
  const app = subject.launch(desk, subject.floor ? null : MANUAL, settings);
  try {
    await subject.ready(desk, app);
    await fullScreen(desk, subject);
    const out = {};
    for (const key of keyList) {
      out[key] = await xwatch(desk, ['turn', subject.title, key, String(PRESSES), '700']);
    }
    return out;
  } finally {
    await stop(app);
  }
}

async function startToPaint(desk, subject, doc) {
  const t0 = Date.now();
  const watched = xwatch(desk, [doc ? 'page' : 'paint', doc ? subject.title : subject.startTitle ?? subject.title, '60000']);
  const app = subject.launch(desk, doc);
  try {
    const [[at]] = await watched;
    return at - t0;
  } finally {
    await stop(app);
  }
}

async function memory(desk, subject) {
  const app = subject.launch(desk, subject.floor ? null : MANUAL);
  try {
    await subject.ready(desk, app);
    await fullScreen(desk, subject);
    // The opening's follow-up work (thumbnail, outline, re-fit) and the first garbage are over.
    await sleep(4000);
    const opened = treePss(app.pid);
    if (subject.floor) return { opened, paged: null };
    for (let i = 0; i < PAGED; i++) {
      await runTool('xdotool', ['key', subject.next], desk.env);
      await sleep(subject.native ? 120 : 400);
    }
    await sleep(3000);
    return { opened, paged: treePss(app.pid) };
  } finally {
    await stop(app);
  }
}

// --- the run -----------------------------------------------------------------------------

if (!existsSync(XWATCH) || !existsSync(FLOOR)) throw new Error('build bench/out/xwatch and bench/out/floor first (bench/run.sh)');
mkdirSync(OUT, { recursive: true });
if (!existsSync(MANUAL)) {
  writeFileSync(MANUAL, await textDocument({ pages: 113, title: 'A small manual' }));
}

const results = { rounds: ROUNDS, load: [loadavg()[0]], keys: {}, start: {}, open: {}, memory: {} };
const push = (table, name, key, value) => {
  table[name] ??= {};
  (table[name][key] ??= []).push(value);
};
const desk = await startDesktop();
try {
  for (let round = 1; round <= ROUNDS; round++) {
    if (wanted('keys')) {
      for (const subject of SUBJECTS) {
        const styles = subject.title === 'Leafmere' ? ['slide', 'curl'] : [null];
        for (const style of styles) {
          progress(`round ${round}: keys, ${subject.name}${style ? ` (${style})` : ''}`);
          const list = subject.title !== 'Leafmere' ? [subject.next] : style === 'slide' ? ['Right', 'space', 'u'] : ['Right'];
          try {
            const got = await keys(desk, subject, { turnStyle: style ?? 'slide' }, list);
            for (const [key, runs] of Object.entries(got)) {
              // Space and the zone key alternate: the sheet opens and closes, the zone goes in and out.
              const label = (i) => (subject.title !== 'Leafmere' ? 'turn'
                : key === 'Right' ? `turn (${style})`
                  : key === 'space' ? `key sheet ${i % 2 ? 'closes' : 'opens'}` : `zone zoom ${i % 2 ? 'out' : 'in'}`);
              runs.forEach((run, i) => push(results.keys, subject.name, label(i), run));
            }
          } catch (err) {
            progress(`${subject.name}: ${err.message}`);
          }
        }
      }
    }
    if (wanted('start')) {
      for (const subject of SUBJECTS) {
        progress(`round ${round}: start, ${subject.name}`);
        try {
          if (subject.name !== 'mupdf') push(results.start, subject.name, 'start', await startToPaint(desk, subject, null));
          push(results.open, subject.name, 'open', await startToPaint(desk, subject, MANUAL));
        } catch (err) {
          progress(`${subject.name}: ${err.message}`);
        }
      }
    }
  }
  if (wanted('memory')) {
    for (const subject of SUBJECTS) {
      progress(`memory, ${subject.name}`);
      try {
        results.memory[subject.name] = await memory(desk, subject);
      } catch (err) {
        progress(`${subject.name}: ${err.message}`);
      }
    }
  }
} finally {
  await desk.stop();
}
results.load.push(loadavg()[0]);
writeFileSync(join(OUT, 'peers.json'), JSON.stringify(results, null, 2));

// --- the tables ----------------------------------------------------------------------------

const ms = (v) => (v == null ? '–' : `${Math.round(v)} ms`);
const ratio = (a, b) => (a == null || b == null || !b || !Number.isFinite(b) ? '–' : `${(a / b).toFixed(2)}×`);
const NATIVES = ['evince', 'mupdf', 'zathura'];
const lines = [];
lines.push(`Load average ${results.load[0].toFixed(1)} at the start, ${results.load[1].toFixed(1)} at the end; ${ROUNDS} rounds.`, '');

const keyStat = (name, label, f) => median((results.keys[name]?.[label] ?? []).map(f));
const latency = (name, label) => keyStat(name, label, (r) => r[0]);
const fps = (name, label) => {
  const runs = results.keys[name]?.[label] ?? [];
  return median(runs.filter((r) => r[2] > 0).map((r) => ((r[1] - 1) * 1000) / r[2]));
};
// The floor's better mode for a figure: `valueOf(subject name)`, the lower of the two.
const FLOORS = ['engine floor, CPU painting', 'engine floor, GL compositing'];
const bestFloor = (valueOf) => Math.min(...FLOORS.map(valueOf).filter((v) => v != null));
const floorTurn = bestFloor((n) => latency(n, 'turn'));
const nativeTurn = median(NATIVES.map((n) => latency(n, 'turn')));
lines.push('Key press → first changed picture (median of every press; frames per second of the band while it changed):', '');
lines.push('| window | action | press → picture | fps | ÷ engine floor (best) | ÷ native median |', '|---|---|---|---|---|---|');
for (const [name, table] of Object.entries(results.keys)) {
  for (const label of Object.keys(table)) {
    const l = latency(name, label);
    const f = fps(name, label);
    lines.push(`| ${name} | ${label} | ${ms(l)} | ${f == null ? '–' : f.toFixed(0)} | ${ratio(l, floorTurn)} | ${ratio(l, nativeTurn)} |`);
  }
}
lines.push('', `Engine floor (best mode) ${ms(floorTurn)}; native readers' median ${ms(nativeTurn)}.`, '');

const startNative = median(NATIVES.map((n) => median(results.start[n]?.start ?? [])));
const openNative = median(NATIVES.map((n) => median(results.open[n]?.open ?? [])));
const startFloor = bestFloor((n) => median(results.start[n]?.start ?? []));
const openFloor = bestFloor((n) => median(results.open[n]?.open ?? []));
lines.push('Start-up (process start → first picture) and launch with a path (→ first page on screen), 113-page manual:', '');
lines.push('| window | start | ÷ engine floor | ÷ native median | open with a path | ÷ engine floor | ÷ native median |',
  '|---|---|---|---|---|---|---|');
for (const subject of SUBJECTS) {
  const s = median(results.start[subject.name]?.start ?? []);
  const o = median(results.open[subject.name]?.open ?? []);
  lines.push(`| ${subject.name} | ${ms(s)} | ${ratio(s, startFloor)} | ${ratio(s, startNative)} | ${ms(o)} | ${ratio(o, openFloor)} | ${ratio(o, openNative)} |`);
}
lines.push('', 'Memory, PSS of the whole process tree (MiB):', '');
const floorMem = bestFloor((n) => results.memory[n]?.opened.total);
lines.push('| window | opened | after 50 pages | ÷ engine floor (opened, paged) | by process (opened) |', '|---|---|---|---|---|');
for (const [name, m] of Object.entries(results.memory)) {
  const parts = Object.entries(m.opened.parts).filter(([, v]) => v >= 1).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ');
  lines.push(`| ${name} | ${m.opened.total.toFixed(0)} | ${m.paged ? m.paged.total.toFixed(0) : '–'} | ${ratio(m.opened.total, floorMem)}, ${m.paged ? ratio(m.paged.total, floorMem) : '–'} | ${parts} |`);
}
const text = lines.join('\n') + '\n';
writeFileSync(join(OUT, 'peers.md'), text);
process.stdout.write(text);

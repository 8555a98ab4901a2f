#!/usr/bin/env node
// The real application on a throw-away desktop (the app tests' harness) beside the same interface
// in headless Chromium: start to start screen, open to first page, the host's byte path as seen
// from its reads, page-turn latency from a real key press, and peak memory after opening the
// 400 MiB document. Writes bench/out/desktop.json; bench/report.mjs turns it into the table.
//
//   node bench/desktop.mjs [runs] [start|open|turns ...]
//       runs default 5 (the 400 MiB document gets at most 3); every section unless some are named
//
// Inside the application the page cannot be asked anything, so times come from what it shows:
// the console lines WebKit writes ("leafmere: language …" at the start of the boot, "leafmere:
// boot done" after a document named at launch has its first view), the pixels of the window
// (bench/out/xwatch), and /proc. In Chromium the same two console lines are time-stamped inside
// the page. Nothing here is a test: nothing fails on a figure.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startDesktop, waitFor, runTool, REPO } from '../tests/app/harness.mjs';
import { CHROMIUM, CHROMIUM_ARGS, startServer } from '../tests/browser/harness.mjs';
import { makeBenchDocuments, OUT } from './fixtures.mjs';
import { processTree } from './proc-tree.mjs';
import { median } from './stats.mjs';

const RUNS = Number(process.argv[2]) || 5;
const SECTIONS = process.argv.slice(3);
const wanted = (section) => SECTIONS.length === 0 || SECTIONS.includes(section);
const BIG_RUNS = Math.min(RUNS, 3);
const XWATCH = join(OUT, 'xwatch');
const TURN_RUNS = 10;
const MiB = 1024 * 1024;
// The interface in English whatever the machine's language, and no geo lookup at boot.
const APP_ENV = { LANG: 'en_US.UTF-8', LANGUAGE: 'en' };
const CPU_RENDERING = { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' };
const LANGUAGE_LINE = /leafmere: language/;
const BOOT_LINE = /leafmere: boot done/;


// --- /proc -------------------------------------------------------------------------------

function procStatus(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/status`, 'utf8');
    const kib = (field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? NaN);
    return { name: /^Name:\s+(.*)$/m.exec(text)?.[1], hwm: kib('VmHWM') * 1024, rss: kib('VmRSS') * 1024 };
  } catch {
    return null;
  }
}

function readChars(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      total += Number(/^rchar: (\d+)$/m.exec(readFileSync(`/proc/${pid}/io`, 'utf8'))[1]);
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

// --- the application ---------------------------------------------------------------------

/** Time-stamps every output line of a started reader (Date.now() at arrival). */
function stampLines(app) {
  const lines = [];
  for (const stream of [app.child.stdout, app.child.stderr]) {
    let rest = '';
    stream.on('data', (chunk) => {
      const t = Date.now();
      rest += chunk.toString();
      const parts = rest.split('\n');
      rest = parts.pop();
      for (const text of parts) lines.push({ t, text });
    });
  }
  return {
    lines,
    at: (regex, timeout = 120000) => waitFor(() => lines.find((l) => regex.test(l.text))?.t, { timeout, interval: 5, what: String(regex) }),
  };
}

function xwatch(desk, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(XWATCH, args, { env: desk.env, stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (c) => { out += c; });
    child.on('exit', (code) => (code === 0 ? resolve(out.trim().split('\n').map((line) => Number(line.split(' ')[0]))) : reject(new Error(`xwatch ${args[0]} failed (${code})`))));
  });
}

async function closeApp(desk, app) {
  await desk.closeWindow();
  await app.waitForExit({ timeout: 30000 });
}

/** Fresh data folder per run: every start is a first start, no document resumes. */
let runCount = 0;
function freshEnv(desk, settings) {
  const dataHome = join(desk.root, `data-${++runCount}`);
  if (settings) {
    mkdirSync(join(dataHome, 'com.tovaro.app'), { recursive: true });
    writeFileSync(join(dataHome, 'com.tovaro.app', 'data.json'),
      JSON.stringify({ progress: {}, recents: [], settings, migrated: true }));
  }
  return { ...APP_ENV, XDG_DATA_HOME: dataHome };
}

const readRecents = (env) => {
  try {
    return JSON.parse(readFileSync(join(env.XDG_DATA_HOME, 'com.tovaro.app', 'data.json'), 'utf8')).recents ?? [];
  } catch {
    return [];
  }
};

async function appStart(desk, extraEnv = {}) {
  const env = { ...freshEnv(desk), ...extraEnv };
  const t0 = Date.now();
  const painted = xwatch(desk, ['paint', 'Leafmere', '60000']);
  const app = desk.launch([], { env });
  const out = stampLines(app);
  const boot = await out.at(BOOT_LINE);
  const [paint] = await painted;
  await closeApp(desk, app);
  return { firstPaint: paint - t0, bootDone: boot - t0 };
}

async function appOpen(desk, doc, { memory = false, extraEnv = {} } = {}) {
  const env = { ...freshEnv(desk), ...extraEnv };
  const t0 = Date.now();
  const app = desk.launch([doc.path], { env });
  const out = stampLines(app);
  // The host's reads of the document, sampled while it opens.
  const reads = [];
  const sampler = setInterval(() => reads.push({ t: Date.now(), chars: readChars(processTree(app.pid)) }), 10);
  let language;
  let boot;
  try {
    language = await out.at(LANGUAGE_LINE);
    boot = await out.at(BOOT_LINE, 300000);
  } finally {
    clearInterval(sampler);
  }
  const result = { process: boot - t0, open: boot - language, bytePath: bytePathRate(reads, doc.bytes) };
  if (memory) {
    // After the opening's follow-up work too: the thumbnail is in the recent entry.
    await waitFor(() => readRecents(env)[0]?.thumb, { timeout: 120000, what: 'the recent entry' });
    const procs = processTree(app.pid).map((pid) => ({ pid, ...procStatus(pid) })).filter((p) => p.name);
    const web = procs.filter((p) => /WebKitWebProces/.test(p.name));
    result.memory = {
      host: procStatus(app.pid)?.hwm,
      web: Math.max(...web.map((p) => p.hwm)),
      all: procs.reduce((sum, p) => sum + p.hwm, 0),
    };
  }
  await closeApp(desk, app);
  return result;
}

/**
 * MiB/s at which the host read the document: from its first read of a piece to its last, over
 * the bytes read between them. Null for documents read in one go (nothing to time).
 */
function bytePathRate(reads, size) {
  if (reads.length < 2) return null;
  const base = reads[0].chars;
  const start = reads.find((r) => r.chars - base > 1 * MiB);
  const end = reads.find((r) => r.chars - base >= size * 0.98);
  if (!start || !end || end.t <= start.t) return null;
  return (end.chars - start.chars) / MiB / ((end.t - start.t) / 1000);
}

async function appTurns(desk, fixture, turnStyle, extraEnv = {}) {
  const env = { ...freshEnv(desk, { turnStyle }), ...extraEnv };
  const app = desk.launch([fixture], { env });
  await waitFor(() => readRecents(env)[0]?.thumb, { timeout: 60000, what: 'the document open' });
  const win = await desk.waitForWindow();
  await runTool('xdotool', ['windowactivate', '--sync', win], desk.env);
  // 600 ms of a still picture before each press: the previous turn and the neighbour
  // prerender (60 ms after each display) have ended, so the target is prerendered.
  const latencies = await xwatch(desk, ['turn', 'Leafmere', 'Right', String(TURN_RUNS), '600']);
  // Space opens and closes the sheet of keys over the page: a change that renders no page, so
  // its latency is the window's own from key press to painted picture.
  const overlay = await xwatch(desk, ['turn', 'Leafmere', 'space', '6', '600']);
  await closeApp(desk, app);
  return { latencies, overlay };
}

// --- headless Chromium -------------------------------------------------------------------

/** Time-stamps the two boot lines and the first contentful paint inside the page (epoch ms). */
function markBoot() {
  window.__marks = {};
  const info = console.info;
  console.info = function markedInfo(...args) {
    const now = performance.timeOrigin + performance.now();
    if (typeof args[0] === 'string') {
      if (args[0].startsWith('leafmere: language')) window.__marks.language = now;
      if (args[0] === 'leafmere: boot done') window.__marks.boot = now;
    }
    return info.apply(this, args);
  };
}

async function browserRun(server, query, { memory = false } = {}) {
  const t0 = Date.now();
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
  try {
    const context = await browser.newContext({ viewport: { width: 1100, height: 800 }, locale: 'en-US' });
    await context.addInitScript(markBoot);
    const page = await context.newPage();
    await page.goto(`${server.origin}/index.html${query}`);
    await page.waitForFunction(() => window.__marks.boot, null, { timeout: 300000, polling: 10 });
    const marks = await page.evaluate(async () => {
      const fcp = () => performance.getEntriesByName('first-contentful-paint')[0];
      while (!fcp()) await new Promise((r) => requestAnimationFrame(r));
      return { ...window.__marks, paint: performance.timeOrigin + fcp().startTime };
    });
    const result = { firstPaint: marks.paint - t0, bootDone: marks.boot - t0, process: marks.boot - t0, open: marks.boot - marks.language };
    if (memory) {
      // The renderer (below this process: one browser runs at a time) holds the page and
      // PDF.js's worker thread; read it once it is quiet.
      let last = -1;
      await waitFor(() => {
        const renderers = processTree(process.pid)
          .filter((pid) => { try { return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer'); } catch { return false; } });
        const hwm = Math.max(...renderers.map((pid) => procStatus(pid)?.hwm ?? 0));
        const still = hwm === last;
        last = hwm;
        return still;
      }, { timeout: 60000, interval: 1000, what: 'a still renderer' });
      result.memory = { web: last };
    }
    return result;
  } finally {
    await browser.close();
  }
}

// --- the run -----------------------------------------------------------------------------

const documents = await makeBenchDocuments();
execFileSync('node', [join(REPO, 'tests', 'fixtures', 'make-fixtures.mjs')], { stdio: 'ignore' });
const turnFixture = join(REPO, 'tests', 'fixtures', 'out', 'pages-12.pdf');
if (!existsSync(XWATCH)) throw new Error(`${XWATCH} is missing: bench/run.sh builds it`);

const results = { runs: RUNS, when: new Date().toISOString(), load: { before: loadavg() }, documents: documents.map(({ name, what, bytes }) => ({ name, what, bytes })) };
const server = await startServer({ fixturesRoot: OUT });
const desk = await startDesktop();
try {
  const progress = (text) => process.stderr.write(`desktop bench: ${text}\n`);

  if (wanted('start')) {
    progress('start to start screen');
    const appStarts = [];
    const cpuStarts = [];
    const browserStarts = [];
    for (let i = 0; i < RUNS; i++) {
      appStarts.push(await appStart(desk));
      // The same, with WebKit painting through Skia on the CPU instead of GL (here: llvmpipe).
      cpuStarts.push(await appStart(desk, CPU_RENDERING));
      browserStarts.push(await browserRun(server, ''));
    }
    const summary = (list) => ({ firstPaint: median(list.map((r) => r.firstPaint)), bootDone: median(list.map((r) => r.bootDone)) });
    results.start = { app: summary(appStarts), appCpu: summary(cpuStarts), browser: summary(browserStarts) };
  }

  results.open = {};
  for (const doc of wanted('open') ? documents : []) {
    const big = doc.name === 'big-400.pdf';
    progress(`open ${doc.name}`);
    const app = [];
    const cpu = [];
    const browser = [];
    for (let i = 0; i < (big ? BIG_RUNS : RUNS); i++) {
      app.push(await appOpen(desk, doc, { memory: big && i === 0 }));
      // Painting's share shows on the small document; the larger ones' times are the byte path's.
      if (doc.name === 'text-20.pdf') cpu.push(await appOpen(desk, doc, { extraEnv: CPU_RENDERING }));
      browser.push(await browserRun(server, `?file=/fixtures/${doc.name}`, { memory: big && i === 0 }));
    }
    results.open[doc.name] = {
      app: median(app.map((r) => r.open)),
      appCpu: median(cpu.map((r) => r.open)),
      appProcess: median(app.map((r) => r.process)),
      browser: median(browser.map((r) => r.open)),
      browserProcess: median(browser.map((r) => r.process)),
      bytePath: median(app.map((r) => r.bytePath)),
    };
    if (big) results.memory = { app: app[0].memory, browser: browser[0].memory, fileBytes: doc.bytes };
  }

  results.turns = {};
  for (const style of wanted('turns') ? ['slide', 'curl'] : []) {
    progress(`app page turns (${style})`);
    const gpu = await appTurns(desk, turnFixture, style);
    const cpu = style === 'slide' ? await appTurns(desk, turnFixture, style, CPU_RENDERING) : { latencies: [], overlay: [] };
    results.turns[style] = {
      median: median(gpu.latencies), cpu: median(cpu.latencies), runs: gpu.latencies.length,
      overlay: median(gpu.overlay), overlayCpu: median(cpu.overlay), all: gpu, allCpu: cpu,
    };
  }
} finally {
  await desk.stop();
  await server.close();
}
results.load.after = loadavg();
writeFileSync(join(OUT, 'desktop.json'), JSON.stringify(results, null, 2));
console.log(join(OUT, 'desktop.json'));

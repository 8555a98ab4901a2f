#!/usr/bin/env node
// Turns what bench/run.sh measured (bench/out/*.json and *.txt) into one Markdown table per
// figure, each beside its reference from the same run, with their ratio. Prints it.
import { existsSync, readFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const OUT = join(dirname(fileURLToPath(import.meta.url)), 'out');
const MiB = 1024 * 1024;
const read = (name) => (existsSync(join(OUT, name)) ? readFileSync(join(OUT, name), 'utf8') : null);
const json = (name) => {
  const text = read(name);
  return text ? JSON.parse(text) : null;
};

const ms = (v) => (Number.isFinite(v) ? `${Math.round(v)} ms` : '–');
const mib = (v) => {
  if (!Number.isFinite(v)) return '–';
  return v < MiB ? `${(v / 1024).toFixed(0)} KiB` : `${(v / MiB).toFixed(0)} MiB`;
};
const rate = (v) => (Number.isFinite(v) ? `${v.toFixed(0)} MiB/s` : '–');
const ratio = (a, b) => (Number.isFinite(a) && Number.isFinite(b) && b > 0 ? `${Number((a / b).toPrecision(a / b < 10 ? 2 : 3))}×` : '–');
const hyperfineMedian = (name) => json(name)?.results?.[0]?.median * 1000;

const desk = json('desktop.json');
if (!desk) {
  console.error('bench/out/desktop.json is missing: run bench/run.sh');
  process.exit(1);
}
const lines = [];
const put = (...rows) => lines.push(...rows);
const load = (name) => read(name)?.trim().replace(/.*load average:/, '').trim() ?? '?';

put(`Measured ${desk.when} on ${cpus().length} cores (${cpus()[0]?.model.trim()}); load average before ${load('load-before.txt')}, after ${load('load-after.txt')} (now ${loadavg().map((v) => v.toFixed(2)).join(', ')}).`,
  `Medians of ${desk.runs} runs (3 for the 400 MiB document); app = the real executable under Xvfb + openbox, Chromium = headless Debian chromium on the same interface.`, '');

const s = desk.start;
if (s) {
  put('### 1. Start to start screen (process start →)', '',
    '| | first paint | interface ready ("boot done") | ready vs Chromium |',
    '|---|---|---|---|',
    `| app | ${ms(s.app.firstPaint)} | ${ms(s.app.bootDone)} | ${ratio(s.app.bootDone, s.browser.bootDone)} |`,
    `| app, WebKit painting on the CPU | ${ms(s.appCpu.firstPaint)} | ${ms(s.appCpu.bootDone)} | ${ratio(s.appCpu.bootDone, s.browser.bootDone)} |`,
    `| headless Chromium | ${ms(s.browser.firstPaint)} | ${ms(s.browser.bootDone)} | 1× |`, '');
}

put('### 2. Open to first page (boot start → first view shown; mutool: whole process)', '',
  '| document | size | app | app, CPU painting | Chromium | mutool draw page 1 | app / Chromium | app / mutool |',
  '|---|---|---|---|---|---|---|---|');
for (const doc of desk.documents) {
  const o = desk.open?.[doc.name];
  if (!o) continue;
  const native = hyperfineMedian(`mutool-${doc.name.replace('.pdf', '')}.json`);
  put(`| ${doc.what} | ${mib(doc.bytes)} | ${ms(o.app)} | ${ms(o.appCpu)} | ${ms(o.browser)} | ${ms(native)} | ${ratio(o.app, o.browser)} | ${ratio(o.app, native)} |`);
}
put('');

const big = desk.documents.find((d) => d.name === 'big-400.pdf');
const catMs = hyperfineMedian('cat-big-400.json');
const catRate = big && catMs ? big.bytes / MiB / (catMs / 1000) : NaN;
const hostRate = desk.open?.['big-400.pdf']?.bytePath;
const assetRate = desk.open?.['scanned-300.pdf']?.bytePath;
put('### 3. Byte path (host → page while opening, from the pace of the host\'s reads)', '',
  '| path | rate | vs cat |', '|---|---|---|',
  `| 400 MiB document: \`read_pdf_chunk\` pieces of 16 MiB | ${rate(hostRate)} | ${ratio(hostRate, catRate)} |`,
  `| 50 MiB document: one asset-scheme request | ${rate(assetRate)} | ${ratio(assetRate, catRate)} |`,
  `| \`cat\` from the page cache | ${rate(catRate)} | 1× |`, '');
const bytePath = read('byte-path.txt')?.trim();
if (bytePath) put('The byte path\'s own benchmark:', '', '```', bytePath, '```', '');

// The browser side's table, as bench/turn-latency.mjs prints it.
const browserTurns = {};
for (const m of (read('turn-latency.txt') ?? '').matchAll(/'(slide|curl)'\s*│\s*'(prerendered|cold)'\s*│\s*'([\d.]+)'\s*│\s*'([\d.]+)'/g)) {
  browserTurns[`${m[1]} ${m[2]}`] = { median: Number(m[3]), p90: Number(m[4]) };
}
put('### 4. Page turn: key press → start of the turn animation', '',
  '| style | target | app (press → first changed pixel) | app, CPU painting | Chromium (press → animation class) | app / Chromium |',
  '|---|---|---|---|---|---|');
for (const style of ['slide', 'curl']) {
  for (const target of ['prerendered', 'cold']) {
    const prerendered = target === 'prerendered';
    const app = prerendered ? desk.turns?.[style]?.median : NaN;
    const browser = browserTurns[`${style} ${target}`]?.median;
    put(`| ${style} | ${target} | ${prerendered ? ms(app) : 'not measurable from outside'} | ${prerendered ? ms(desk.turns?.[style]?.cpu) : '–'} | ${Number.isFinite(browser) ? `${browser.toFixed(1)} ms` : '–'} | ${ratio(app, browser)} |`);
  }
}
const overlays = Object.values(desk.turns ?? {});
const overlayMedian = (key) => {
  const values = overlays.map((t) => t[key]).filter(Number.isFinite).sort((a, b) => a - b);
  return values.length ? values[Math.floor(values.length / 2)] : NaN;
};
put(`| Space: the sheet of keys over the page (no page rendered) | – | ${ms(overlayMedian('overlay'))} | ${ms(overlayMedian('overlayCpu'))} | – | – |`, '');

const mem = desk.memory;
const mutoolRss = Number(/Maximum resident set size \(kbytes\): (\d+)/.exec(read('mutool-big-400-time.txt') ?? '')?.[1]) * 1024;
put('### 5. Peak resident memory after opening the 400 MiB document', '',
  '| process | peak RSS | ÷ file size |', '|---|---|---|');
if (mem) {
  put(`| app: web process (page + PDF.js worker) | ${mib(mem.app.web)} | ${ratio(mem.app.web, mem.fileBytes)} |`,
    `| app: host | ${mib(mem.app.host)} | ${ratio(mem.app.host, mem.fileBytes)} |`,
    `| app: all its processes | ${mib(mem.app.all)} | ${ratio(mem.app.all, mem.fileBytes)} |`,
    `| Chromium renderer | ${mib(mem.browser?.web)} | ${ratio(mem.browser?.web, mem.fileBytes)} |`,
    `| mutool draw page 1 (\`/usr/bin/time -v\`) | ${mib(mutoolRss)} | ${ratio(mutoolRss, mem.fileBytes)} |`);
}
put('');
const peers = read('peers.md')?.trim();
if (peers) put('### 6. Beside the engine\'s floor and evince, mupdf, zathura (bench/peers.mjs)', '', peers, '');
const firstOpening = read('first-opening.txt')?.trim();
if (firstOpening) put('### 7. A 400 MiB document\'s first opening in a fresh reader (bench/first-opening.mjs)', '', firstOpening, '');
const spread = read('spread-detect.txt')?.trim();
if (spread) put('### Scanned-spread detection (Chromium)', '', '```', spread, '```', '');

console.log(lines.join('\n'));

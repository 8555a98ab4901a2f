#!/usr/bin/env node
// The first pictures of a launch as a user sees them: the reader started with a document, in
// French with night paper stored, full screen on the app tests' throw-away desktop; bench/out/xshots
// keeps each picture of the window that differs from the one before. Writes PNG files (and a
// list of their times after the process started) into the folder given.
//
//   node bench/first-pictures.mjs FOLDER [count] [--bin PATH]
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import { startDesktop, runTool } from '../tests/app/harness.mjs';
import { textDocument } from '../tests/fixtures/pdf-builders.mjs';
import { OUT } from './fixtures.mjs';

const args = process.argv.slice(2);
const binAt = args.indexOf('--bin');
const bin = binAt >= 0 ? args.splice(binAt, 2)[1] : undefined;
const [folder, countText] = args;
const COUNT = Number(countText) || 3;
if (!folder) throw new Error('usage: node bench/first-pictures.mjs FOLDER [count] [--bin PATH]');
mkdirSync(folder, { recursive: true });
const MANUAL = join(OUT, 'manual-113.pdf');
writeFileSync(MANUAL, await textDocument({ pages: 113, title: 'A small manual' }));

const desk = await startDesktop();
try {
  const dataHome = join(desk.root, 'data');
  mkdirSync(join(dataHome, 'com.tovaro.app'), { recursive: true });
  writeFileSync(join(dataHome, 'com.tovaro.app', 'data.json'),
    JSON.stringify({ progress: {}, recents: [], settings: { locale: 'fr', paper: 'night' }, migrated: true }));
  const prefix = join(folder, 'picture');
  const shots = spawn(join(OUT, 'xshots'), ['Leafmere', String(COUNT), '30000', prefix], { env: desk.env });
  let out = '';
  shots.stdout.on('data', (c) => { out += c; });
  const started = Date.now();
  const app = desk.launch([MANUAL], { bin, env: { LANG: 'en_US.UTF-8', LANGUAGE: 'en', XDG_DATA_HOME: dataHome } });
  await new Promise((r) => shots.on('exit', r));
  await app.stop();
  const lines = [`load ${loadavg()[0].toFixed(1)}; ms after the process started:`];
  for (const line of out.trim().split('\n').filter(Boolean)) {
    const [n, at] = line.split(' ').map(Number);
    await runTool('convert', [`${prefix}-${n}.ppm`, `${prefix}-${n}.png`]);
    rmSync(`${prefix}-${n}.ppm`, { force: true });
    lines.push(`picture-${n}.png ${Math.round(at - started)} ms`);
  }
  writeFileSync(join(folder, 'times.txt'), lines.join('\n') + '\n');
  console.log(lines.join('\n'));
} finally {
  await desk.stop();
}

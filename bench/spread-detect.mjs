#!/usr/bin/env node
// Scanned-spread detection time in headless Chromium on two generated documents: 500 portrait
// pages (judged by shape, nothing rendered) and 300 scanned spreads (six samples rendered).
// Prints the time of each detection and what it rendered.
//   node bench/spread-detect.mjs [runs]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM, CHROMIUM_ARGS, startServer } from '../tests/browser/harness.mjs';
import { textDocument } from '../tests/fixtures/pdf-builders.mjs';
import { bookDocument } from '../tests/fixtures/spread-builders.mjs';

const runs = Number(process.argv[2] ?? 5);
const dir = mkdtempSync(join(tmpdir(), 'leafmere-bench-'));
const docs = [
  ['portrait-500.pdf', () => textDocument({ pages: 500 })],
  ['spreads-300.pdf', () => bookDocument({ pages: 300 })],
];

let server;
let browser;
try {
  for (const [name, build] of docs) writeFileSync(join(dir, name), await build());
  server = await startServer({ fixturesRoot: dir });
  browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
  const page = await (await browser.newContext({ viewport: { width: 1100, height: 800 } })).newPage();
  await page.goto(`${server.origin}/index.html`);
  await page.waitForFunction(() => document.documentElement.dataset.boot);

  for (const [name] of docs) {
    const result = await page.evaluate(async ({ file, runs: n }) => {
      const { pdfjsLib } = await import('/reader/pdf/engine.js');
      const { PDF_OPTIONS } = await import('/reader/core/constants.js');
      const { detectPreSpread } = await import('/reader/spread/detect.js');
      const bytes = new Uint8Array(await (await fetch(`/fixtures/${file}`)).arrayBuffer());
      const doc = await pdfjsLib.getDocument({ data: bytes, ...PDF_OPTIONS }).promise;
      // Every render of a sample, with its bitmap width.
      const renders = [];
      const counted = {
        numPages: doc.numPages,
        getPage: async (num) => {
          const p = await doc.getPage(num);
          return {
            getViewport: (o) => p.getViewport(o),
            render: (o) => { renders.push({ num, width: o.canvasContext.canvas.width }); return p.render(o); },
          };
        },
      };
      const times = [];
      let verdict;
      for (let i = 0; i < n; i++) {
        renders.length = 0;
        const t0 = performance.now();
        verdict = await detectPreSpread(counted);
        times.push(performance.now() - t0);
      }
      return { pages: doc.numPages, verdict, times, renders: [...renders] };
    }, { file: name, runs });
    const sorted = [...result.times].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    console.log(`${name}: ${result.pages} pages, scanned spread: ${result.verdict}`);
    console.log(`  detection: first ${result.times[0].toFixed(1)} ms, median ${median.toFixed(1)} ms over ${runs} runs`);
    console.log(`  rendered: ${result.renders.length} samples ${JSON.stringify(result.renders)}`);
  }
} finally {
  await browser?.close();
  await server?.close();
  rmSync(dir, { recursive: true, force: true });
}

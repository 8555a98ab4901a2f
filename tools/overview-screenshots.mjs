#!/usr/bin/env node
// Pictures of the overview (T) in the real reader on a throw-away desktop (the app tests'
// harness, 1920 × 1080): by day and by night, in English and in Arabic (right to left), and in
// the rotated interface, each on the 2,415-page manual of the benches read at page 8 with page 5
// bookmarked, so the mark of the page read and a ribbon show.
//
//   node tools/overview-screenshots.mjs OUT_DIR      (LEAFMERE_BIN picks the executable)
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { startDesktop, waitFor } from '../tests/app/harness.mjs';
import { ensureLongManual } from '../bench/fixtures.mjs';

const out = resolve(process.argv[2] ?? '');
if (!process.argv[2]) throw new Error('usage: node tools/overview-screenshots.mjs OUT_DIR');
mkdirSync(out, { recursive: true });

const ENGLISH = { LANGUAGE: 'en', LANG: 'en_US.UTF-8' };
const ARABIC = { LANGUAGE: 'ar', LANG: 'ar_EG.UTF-8' };
// The data file keeps the paper from one launch to the next: N is pressed where it changes.
const SHOTS = [
  { name: 'overview-day-en', env: ENGLISH, keys: [] },
  { name: 'overview-night-en', env: ENGLISH, keys: ['n'] },
  { name: 'overview-night-ar', env: ARABIC, keys: [] },
  { name: 'overview-day-ar', env: ARABIC, keys: ['n'] },
  { name: 'overview-rotated-en', env: ENGLISH, keys: ['r'] },
];

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const desk = await startDesktop();
try {
  const file = await ensureLongManual({ pages: 2415 });
  let first = true;
  for (const shot of SHOTS) {
    const app = desk.launch([file], { env: shot.env });
    const win = await desk.waitForWindow();
    await waitFor(async () => (await desk.windowGeometry(win)).width === 1920, { timeout: 60000, what: 'full screen' });
    await desk.waitForStillWindow(win, { timeout: 120000, name: `${shot.name}-open` });
    if (first) {
      // The data file keeps the page read and the bookmark for the launches after this one.
      for (let i = 0; i < 4; i += 1) {
        await desk.keyToWindow(win, 'Right');
        await desk.waitForStillWindow(win, { timeout: 60000, name: `${shot.name}-turn` });
      }
      await desk.keyToWindow(win, 'b');
      for (let i = 0; i < 3; i += 1) {
        await desk.keyToWindow(win, 'Right');
        await desk.waitForStillWindow(win, { timeout: 60000, name: `${shot.name}-turn` });
      }
      first = false;
    }
    for (const key of shot.keys) {
      await desk.keyToWindow(win, key);
      await sleep(600);
      await desk.waitForStillWindow(win, { timeout: 60000, name: `${shot.name}-key` });
    }
    await desk.keyToWindow(win, 't');
    await sleep(800);
    // Every card's thumbnail drawn: the picture stays the same for a second and a half.
    await desk.waitForStillWindow(win, { quietMs: 1500, timeout: 120000, name: shot.name });
    await desk.screenshot(join(out, `${shot.name}.png`), win);
    console.log(join(out, `${shot.name}.png`));
    await desk.keyToWindow(win, 'Escape');
    await sleep(300);
    await desk.closeWindow();
    await app.waitForExit({ timeout: 30000 });
  }
} finally {
  await desk.stop();
}

// Portrait rotation in the real window: R turns the whole interface a quarter turn, the page is
// fitted into the turned stage (wider than high on screen) in full screen, and the third R
// stands it upright again in the window's own size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { startDesktop, waitFor } from './harness.mjs';
import { paperBoxIn, readDocument } from './reading.mjs';

/** The bounding box of the white paper in the window: { width, height, x, y, shot }. */
async function paperBox(desk, win, name) {
  return paperBoxIn(await desk.screenshot(join(desk.root, `${name}.png`), win));
}

test('R turns the whole interface and fits the page into the turned stage; R twice more stands it up', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const { app, win } = await readDocument(desk);

  const upright = await waitFor(async () => {
    const box = await paperBox(desk, win, 'upright');
    return box.height > box.width ? box : null;
  }, { what: 'an upright page, higher than wide' });

  await desk.keyToWindow(win, 'r');
  // On its side, and re-fitted: a tall page in the turned stage is larger than upright.
  await waitFor(async () => {
    const box = await paperBox(desk, win, 'turned-right');
    return box.width > box.height * 1.2 && box.width > upright.height * 1.1 ? box : null;
  }, { what: 'the page turned on its side and fitted larger' });
  // A turned view is full screen.
  await waitFor(async () => {
    const g = await desk.windowGeometry(win);
    return g.width === 1920 && g.height === 1080;
  }, { what: 'full screen while turned' });

  const turnedRight = await desk.waitForStillWindow(win, { name: 'turned-right' });

  await desk.keyToWindow(win, 'r');
  // The other side: a new picture, drawn to the end before the next R, with the page still wide.
  const turnedLeft = await paperBoxIn(await desk.waitForStillWindow(win, { differentFrom: turnedRight, name: 'turned-left' }));
  assert.ok(turnedLeft.width > turnedLeft.height * 1.2, `turned left: ${JSON.stringify(turnedLeft)}`);

  await desk.keyToWindow(win, 'r');
  await waitFor(async () => {
    const box = await paperBox(desk, win, 'upright-again');
    return box.height > box.width ? box : null;
  }, { what: 'the page upright again' });
  // Upright leaves full screen: the window is back at its own size.
  await waitFor(async () => {
    const g = await desk.windowGeometry(win);
    return g.width === 1100 && g.height === 800;
  }, { what: 'full screen left when upright' });

  const problems = app.consoleMessages().filter((m) => m.level === 'ERROR').map((m) => m.text);
  assert.deepEqual(problems, []);
});

// Night paper in the real window: N darkens the page the web view shows (the engine's page
// colours work in WebKitGTK, not only in chromium), the choice reaches the data file, and the
// next start opens in it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startDesktop, waitFor, runTool } from './harness.mjs';
import { readDocument } from './reading.mjs';

/** The mean grey (0 black … 1 white) of the middle of the window, where the page lies. */
async function middleGrey(desk, win, name) {
  const shot = await desk.screenshot(join(desk.root, `${name}.png`), win);
  const { stdout, code, stderr } = await runTool('convert', [
    shot, '-gravity', 'center', '-crop', '20%x30%+0+0', '+repage', '-colorspace', 'gray', '-format', '%[fx:mean]', 'info:',
  ]);
  if (code !== 0) throw new Error(stderr);
  return Number(stdout.trim());
}

test('N switches the real window to night paper, stored; the next start opens in night', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  let { app, win } = await readDocument(desk);
  await waitFor(async () => (await middleGrey(desk, win, 'day')) > 0.8, { what: 'a white page by day' });

  await desk.keyToWindow(win, 'n');
  await waitFor(() => desk.readDataJson()?.settings?.paper === 'night', { what: 'night stored' });
  await waitFor(async () => (await middleGrey(desk, win, 'night')) < 0.3, { what: 'a dark page by night' });

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
  ({ app, win } = await readDocument(desk));
  await waitFor(async () => (await middleGrey(desk, win, 'night-again')) < 0.3, { what: 'night after a restart' });
  assert.equal(desk.readDataJson().settings.paper, 'night');
  // The recent card's picture, captured at this opening in night, is still the day page.
  const thumb = await waitFor(() => desk.readDataJson()?.recents?.[0]?.thumb, { what: 'a thumbnail' });
  const jpeg = join(desk.root, 'thumb.jpg');
  writeFileSync(jpeg, Buffer.from(thumb.split(',')[1], 'base64'));
  const grey = await runTool('convert', [jpeg, '-colorspace', 'gray', '-format', '%[fx:mean]', 'info:']);
  assert.ok(Number(grey.stdout.trim()) > 0.8, `thumbnail mean grey ${grey.stdout.trim()}`);

  await desk.keyToWindow(win, 'N');
  await waitFor(() => desk.readDataJson()?.settings?.paper === 'day', { what: 'day stored' });
  await waitFor(async () => (await middleGrey(desk, win, 'day-again')) > 0.8, { what: 'a white page again' });
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

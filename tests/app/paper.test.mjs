// Night paper in the real window: N darkens the page the web view shows (WebKitGTK ignores canvas
// filters, so night must come from compositing there), the choice reaches the data file, and the
// next start opens in it; pictures keep their colours.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startDesktop, waitFor, runTool, REPO } from './harness.mjs';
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

/** The share of the window's pixels that are plainly red (a picture's red kept in night). */
async function redShare(desk, win, name) {
  const shot = await desk.screenshot(join(desk.root, `${name}.png`), win);
  const { stdout, code, stderr } = await runTool('convert', [
    shot, '-scale', '20%', '-fx', 'r > 0.4 && r - max(g, b) > 0.25 ? 1 : 0', '-colorspace', 'gray', '-format', '%[fx:mean]', 'info:',
  ]);
  if (code !== 0) throw new Error(stderr);
  return Number(stdout.trim());
}

test('in night paper a scan and a photograph keep their red, dimmed, in the real window', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const { app, win } = await readDocument(desk, join(REPO, 'tests', 'fixtures', 'out', 'pictures.pdf'));
  await waitFor(async () => (await redShare(desk, win, 'scan-day')) > 0.002, { what: "the scan's red stamp by day" });
  const dayGrey = await middleGrey(desk, win, 'scan-day-grey');
  await desk.keyToWindow(win, 'n');
  await waitFor(() => desk.readDataJson()?.settings?.paper === 'night', { what: 'night stored' });
  // Dimmed, yet the stamp still red: the scan is not drawn as a negative.
  await waitFor(async () => (await middleGrey(desk, win, 'scan-night')) < dayGrey - 0.1, { what: 'the scan dimmed' });
  assert.ok((await redShare(desk, win, 'scan-night-red')) > 0.002, 'the stamp stays red at night');
  await desk.keyToWindow(win, 'Right');
  await waitFor(async () => (await redShare(desk, win, 'photo-night')) > 0.002, { what: "the photograph's red at night" });
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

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

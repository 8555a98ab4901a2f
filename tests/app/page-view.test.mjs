// Pages in the real window: a page that comes back on screen (a turn back to it, a turn forward
// to it again, the whole page after a zone) shows its picture, and so do the overview's
// thumbnails. The reader puts its cached canvases back into the page, and the web view showed
// such a canvas as blank paper.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { startDesktop, waitFor, runTool, REPO } from './harness.mjs';
import { paperBoxIn, readDocument, PAGES_12 } from './reading.mjs';
import { launchDriven } from './page-driver.mjs';

/**
 * Crops the middle of the paper out of a screenshot: the band from 25 % to 60 % of the white
 * page's height and the middle 60 % of its width, where each page of the fixture carries its big
 * page number, clear of the page indicator, the toasts and the edge hints.
 */
async function middleOfPaper(shot) {
  const { width: w, height: h, x, y } = await paperBoxIn(shot);
  return cropOf(shot, `${Math.round(w * 0.6)}x${Math.round(h * 0.35)}+${x + Math.round(w * 0.2)}+${y + Math.round(h * 0.25)}`, 'middle');
}

/** The `geometry` (ImageMagick's WxH+X+Y) of a screenshot, written beside it with `suffix`. */
async function cropOf(shot, geometry, suffix) {
  const crop = shot.replace(/\.png$/, `-${suffix}.png`);
  const cut = await runTool('convert', [shot, '-crop', geometry, '+repage', crop]);
  if (cut.code !== 0) throw new Error(cut.stderr);
  return crop;
}

/** The share of dark pixels in a picture: 0 for blank paper. */
async function ink(picture) {
  const { stdout, code, stderr } = await runTool('convert', [
    picture, '-colorspace', 'gray', '-threshold', '50%', '-format', '%[fx:1-mean]', 'info:',
  ]);
  if (code !== 0) throw new Error(stderr);
  return Number(stdout.trim());
}

/** The share of (nearly) white pixels in a picture: 1 for blank paper. */
async function paperShare(picture) {
  const { stdout, code, stderr } = await runTool('convert', [
    picture, '-fuzz', '2%', '-fill', 'black', '+opaque', '#ffffff', '-colorspace', 'gray', '-format', '%[fx:mean]', 'info:',
  ]);
  if (code !== 0) throw new Error(stderr);
  return Number(stdout.trim());
}

/** True when two pictures have the same size and no differing pixel. */
async function samePicture(a, b) {
  const { code, stderr } = await runTool('compare', ['-metric', 'AE', a, b, 'null:']);
  return code === 0 && Number(stderr.trim()) === 0;
}

test('a page that comes back on screen is painted: turned back to, turned to again, after a zone', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const { win, savedPage } = await readDocument(desk);
  await waitFor(() => savedPage() === 1, { what: 'the first page shown' });
  // The opening goes full screen; the re-fit after it draws the first page afresh.
  await waitFor(async () => {
    const g = await desk.windowGeometry(win);
    return g.width === 1920 && g.height === 1080;
  }, { what: 'full screen after the opening' });

  let shots = 0;
  const middleNow = async (name) => middleOfPaper(await desk.screenshot(join(desk.root, `${name}-${++shots}.png`), win));
  /** The middle of page `page` once it is on screen with ink on it. */
  const firstSight = (page, name) => waitFor(async () => {
    if (savedPage() !== page) return null;
    const settled = await desk.waitForStillWindow(win, { name });
    const middle = await middleOfPaper(settled);
    return (await ink(middle)) > 0.002 ? middle : null;
  }, { what: `page ${page} painted` });
  /** Waits until the middle of the paper shows `reference` again. */
  const seenAgain = (page, reference, what) => waitFor(async () => {
    if (savedPage() !== page) return null;
    return (await samePicture(reference, await middleNow(what))) ? true : null;
  }, { timeout: 15000, what });

  const one = await firstSight(1, 'page-1');
  await desk.keyToWindow(win, 'Next');
  const two = await firstSight(2, 'page-2');
  assert.ok(!(await samePicture(one, two)), 'pages 1 and 2 differ where they are compared');

  await desk.keyToWindow(win, 'Prior');
  await seenAgain(1, one, 'page 1 painted after a turn back to it');
  await desk.keyToWindow(win, 'Next');
  await seenAgain(2, two, 'page 2 painted after a turn forward to it again');

  const whole = await desk.waitForStillWindow(win, { name: 'before-zone' });
  await desk.keyToWindow(win, 'u');
  await desk.waitForStillWindow(win, { name: 'zone', differentFrom: whole });
  await desk.keyToWindow(win, 'u');
  await seenAgain(2, two, 'page 2 painted when the zone is left for the kept whole page');
});

test('a page fitted to the height is centred after a zoom that scrolled both ways is reset', async (t) => {
  // WebKitGTK left the host centred on the width the vertical scroll bar had taken, half a bar
  // off centre, once both bars went away at the same display.
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const { app, win, savedPage } = await readDocument(desk);
  await waitFor(() => savedPage() === 1, { what: 'the first page shown' });
  await waitFor(async () => (await desk.windowGeometry(win)).width === 1920, { what: 'full screen after the opening' });
  const zoomSaved = () => desk.readDataJson()?.progress?.['pages-12.pdf|' + statSync(PAGES_12).size]?.zoom;

  await desk.activateWindow(win);
  await runTool('xdotool', ['mousemove', '--window', win, '960', '540'], desk.env);
  // Twelve steps in: 3.14 times the fit, wider and taller than the screen.
  await runTool('xdotool', ['keydown', 'ctrl', 'click', '--repeat', '12', '--delay', '30', '4', 'keyup', 'ctrl'], desk.env);
  await waitFor(() => zoomSaved() > 3, { what: 'the zoom saved' });
  await desk.waitForStillWindow(win, { name: 'zoomed' });
  await desk.keyToWindow(win, 'ctrl+0');
  await waitFor(() => zoomSaved() === 1, { what: 'the zoom reset' });

  let shots = 0;
  const box = await waitFor(async () => {
    const shot = await desk.waitForStillWindow(win, { name: `reset-${++shots}` });
    const paper = await paperBoxIn(shot);
    return paper.height > 1000 ? paper : null;
  }, { what: 'the whole page back on screen' });
  const offCentre = box.x + box.width / 2 - 1920 / 2;
  assert.ok(Math.abs(offCentre) <= 1, `the page is ${offCentre} px off centre (${JSON.stringify(box)})\n${app.output()}`);
});

test('a page too large for one canvas at the present fit is painted, not left blank', async (t) => {
  // A 14400 pt poster after an A4 page comes out 18370 layout pixels square; the web engine
  // leaves a canvas of more than 16384² pixels unpainted, and the poster showed as white paper.
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const poster = join(REPO, 'tests', 'fixtures', 'out', 'poster-after-a4.pdf');
  const { win, savedPage } = await readDocument(desk, poster);
  await waitFor(() => savedPage() === 1, { what: 'the first page shown' });
  await waitFor(async () => (await desk.windowGeometry(win)).width === 1920, { what: 'full screen after the opening' });
  await desk.waitForStillWindow(win, { name: 'a4' });

  // The poster takes seconds to render, and a re-fit after the opening (full screen) may still
  // overtake the turn, which then does nothing; pressed again until the poster is shown.
  await waitFor(async () => {
    if (savedPage() === 2) return true;
    await desk.keyToWindow(win, 'Next');
    return false;
  }, { timeout: 90000, interval: 15000, what: 'the poster shown' });
  // The stage shows the poster's top-left corner: its heading band runs across the whole width.
  let shots = 0;
  await waitFor(async () => {
    const shot = await desk.waitForStillWindow(win, { name: `poster-${++shots}` });
    return (await paperShare(await cropOf(shot, '1800x20+40+10', 'band'))) < 0.5;
  }, { timeout: 60000, what: 'the heading band of the poster painted across the top' });
});

test('T shows every page at a glance in the real window; a click on a thumbnail shows that page and saves it', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const app = launchDriven(desk, [PAGES_12]);
  const win = await desk.waitForWindow();
  await app.waitForConsole(/CONSOLE \w+ leafmere: boot done/);
  const key = `pages-12.pdf|${statSync(PAGES_12).size}`;
  const savedPage = () => desk.readDataJson()?.progress?.[key]?.page;
  await waitFor(() => savedPage() === 1, { what: 'the first page shown' });

  await desk.keyToWindow(win, 't');
  const card = (p) => app.evaluate(`const card = document.querySelector('.overview-card.drawn[data-page="${p}"]');
    if (!card || document.getElementById('overviewBox').classList.contains('closed')) return null;
    const r = card.querySelector('canvas').getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height) };`);
  const nine = await waitFor(() => card(9), { what: 'the thumbnail of page 9 drawn' });
  // The web view paints it: the page's big number shows as ink on the card.
  const origin = await desk.windowGeometry(win);
  const painted = await waitFor(async () => {
    const shot = await desk.screenshot(join(desk.root, 'overview.png'), win);
    const thumb = await cropOf(shot, `${nine.width}x${nine.height}+${nine.x}+${nine.y}`, 'page-9');
    return (await ink(thumb)) > 0.01 || null;
  }, { what: 'the thumbnail of page 9 painted' });
  assert.ok(painted);

  const xdo = (...args) => runTool('xdotool', args, desk.env);
  await xdo('mousemove', String(origin.x + nine.x + Math.round(nine.width / 2)), String(origin.y + nine.y + Math.round(nine.height / 2)));
  await xdo('click', '1');
  await waitFor(() => savedPage() === 9, { what: 'page 9 shown and saved' });
  assert.equal(await app.evaluate("return document.getElementById('overviewBox').classList.contains('closed');"), true);
  assert.equal(await app.evaluate("return document.getElementById('pageIndicator').textContent;"), '9 / 12');
});

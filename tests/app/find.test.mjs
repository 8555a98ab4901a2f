// Find, copy and links in the real window: Ctrl+F, a word and Enter turn WebKitGTK's page to the
// match (counted from the host's page texts, the document being opened by its path); text
// dragged over with the real pointer and copied with Ctrl+C reaches the desktop's clipboard; a
// click on a web link hands its address to the desktop's browser; after a link followed inside
// the document, Alt+Left, Alt+Right and the pointer's back button (X button 8) step through the
// jumps.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { basename, join } from 'node:path';
import { statSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDesktop, waitFor, runTool, REPO } from './harness.mjs';
import { launchDriven } from './page-driver.mjs';
import { registerUrlHandler } from './url-handler.mjs';
import { FIND_LAYOUT } from '../fixtures/text-builders.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const FIND_LINKS = join(REPO, 'tests', 'fixtures', 'out', 'find-links.pdf');

test('Ctrl+F, a word and Enter turn the real window to its page; a dragged line copied with Ctrl+C is on the clipboard; a web link goes to the browser; back and forward through the jumps', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const opened = registerUrlHandler(desk, ['https']);
  const app = launchDriven(desk, [FIND_LINKS]);
  const win = await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE);
  const shown = () => app.evaluate(`return [document.getElementById('pageIndicator').textContent,
    document.getElementById('findCount').textContent, document.querySelectorAll('#pageHost .textLayer span').length > 0];`);
  await waitFor(async () => (await shown())[2], { what: 'the text layer of page 1' });

  await desk.keyToWindow(win, 'ctrl+f');
  const typed = await runTool('xdotool', ['type', '--delay', '60', 'lighthouse'], desk.env);
  assert.equal(typed.code, 0, typed.stderr);
  // The whole word searched (a slow machine may search a part of it first) and the first match current.
  await waitFor(() => app.evaluate(`const { found } = await import('./reader/text/find-state.js');
    return found.query === 'lighthouse' && found.complete && found.current === 0;`), { what: 'the first match current' });
  // Opened by its path, the document was counted from the host's extractor, not the engine's.
  await app.waitForConsole(/leafmere: page texts from the host/);
  assert.ok(!app.lines.some((l) => /host page texts failed/.test(l.text)), 'the host route held');
  for (const count of ['2 / 3', '3 / 3']) {
    await desk.keyToWindow(win, 'Return');
    await waitFor(async () => (await shown())[1] === count, { what: `match ${count} current` });
  }
  const key = `${basename(FIND_LINKS)}|${statSync(FIND_LINKS).size}`;
  await waitFor(() => desk.readDataJson()?.progress?.[key]?.page === 11, { what: 'page 11 shown and saved' });
  assert.equal((await shown())[0], '11 / 12');
  await desk.keyToWindow(win, 'Escape');
  await waitFor(() => app.evaluate("return document.getElementById('findBox').classList.contains('closed');"), { what: 'the box closed' });

  await desk.keyToWindow(win, 'Home');
  await waitFor(async () => { const [page, , text] = await shown(); return page === '1 / 12' && text; }, { what: 'page 1 with its text' });
  const line = FIND_LAYOUT.selectLine.text;
  const origin = await desk.windowGeometry(win);
  const xdo = (...args) => runTool('xdotool', args, desk.env);
  const selected = async () => (await app.evaluate('return getSelection().toString();')).trim() === line;
  // The line's place, once the page has come to rest: two reads 200 ms apart agree.
  const lineBox = () => app.evaluate(`const span = [...document.querySelectorAll('#pageHost .textLayer span')]
    .find((el) => el.textContent === ${JSON.stringify(line)});
    if (!span) return null;
    const r = span.getBoundingClientRect();
    return JSON.stringify({ left: r.left, right: r.right, middle: r.top + r.height / 2 });`);
  // A drag through XTEST can lose a motion event on a loaded machine, so it may be made again
  // (from a cleared selection); what is checked is that a real drag selects the line.
  for (let attempt = 1; ; attempt += 1) {
    let rest = null;
    await waitFor(async () => {
      const before = await lineBox();
      await sleep(200);
      const after = await lineBox();
      rest = before && before === after ? JSON.parse(after) : null;
      return rest;
    }, { what: 'the line at rest' });
    const y = Math.round(origin.y + rest.middle);
    const startX = Math.round(origin.x + rest.left + 2);
    await xdo('mousemove', String(startX), String(y));
    await xdo('mousedown', '1');
    for (const f of [0.1, 0.25, 0.4, 0.55, 0.7, 0.85, 1]) {
      await xdo('mousemove', String(Math.round(startX + f * (rest.right - rest.left + 60))), String(y));
    }
    await xdo('mouseup', '1');
    try {
      await waitFor(selected, { what: 'the line selected', timeout: attempt < 3 ? 5000 : 20000 });
      break;
    } catch (e) {
      if (attempt === 3) throw e;
      await app.evaluate('getSelection().removeAllRanges(); return true;');
    }
  }
  await desk.keyToWindow(win, 'ctrl+c');
  const clipboard = async () => (await runTool('xclip', ['-o', '-selection', 'clipboard'], desk.env)).stdout;
  await waitFor(async () => (await clipboard()).trim() === line, { what: 'the line on the clipboard' });
  // The drag neither turned the page nor magnified a band.
  assert.equal((await shown())[0], '1 / 12');
  assert.equal(await app.evaluate("return document.getElementById('pageHost').className;"), '');

  const { url } = FIND_LAYOUT.links.web;
  const link = await app.evaluate(`const r = document.querySelector('.pdf-link[title="${url}"]').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`);
  await xdo('mousemove', String(Math.round(origin.x + link.x)), String(Math.round(origin.y + link.y)));
  await xdo('click', '1');
  await waitFor(() => opened().includes(url), { what: 'the browser given the link' });
  assert.equal((await shown())[0], '1 / 12');

  // A link inside the document, then back and forward with the real keys and the pointer's back
  // button; the page saved after each step.
  const saved = () => desk.readDataJson()?.progress?.[key]?.page;
  const inner = await app.evaluate(`const r = [...document.querySelectorAll('.pdf-link')]
    .find((a) => !a.title.includes(':')).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`);
  await xdo('mousemove', String(Math.round(origin.x + inner.x)), String(Math.round(origin.y + inner.y)));
  await xdo('click', '1');
  const steps = [['the link', 5], ['alt+Left', 1], ['alt+Right', 5], ['End', 12], ['button 8', 5]];
  for (const [how, page] of steps) {
    if (how === 'button 8') await xdo('click', '8');
    else if (how !== 'the link') await desk.keyToWindow(win, how);
    await waitFor(() => saved() === page, { what: `page ${page} saved after ${how}` });
    await waitFor(async () => (await shown())[0] === `${page} / 12`, { what: `page ${page} shown after ${how}` });
  }
});

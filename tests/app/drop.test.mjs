// Files dragged from another program onto the window: the page hears the drop with the
// paths and opens the first PDF; the dropped file never replaces the interface.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDesktop, waitFor, runTool, REPO } from './harness.mjs';
import { buildDragSource } from './drag-source.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

// Presses on the source, moves in small steps onto the target (GTK starts a drag only after
// the pointer has moved a little with the button held), keeps moving over it until `overTarget()`
// says the target knows of the drag, and lets go there.
async function dragAndDrop(desk, from, to, overTarget) {
  const xdo = (...args) => runTool('xdotool', args, desk.env);
  await xdo('mousemove', '--sync', String(from.x), String(from.y));
  await xdo('mousedown', '1');
  const steps = 12;
  for (let i = 1; i <= steps; i++) {
    const x = Math.round(from.x + ((to.x - from.x) * i) / steps);
    const y = Math.round(from.y + ((to.y - from.y) * i) / steps);
    await xdo('mousemove', String(x), String(y));
    // Pointer motion, not a wait for state: XDND needs motions of its own over each window.
    await sleep(40);
  }
  // Motions over the target until it shows the drag, so the drop reaches a target that knows it.
  let nudge = 0;
  await waitFor(async () => {
    await xdo('mousemove', String(to.x + (nudge++ % 5)), String(to.y));
    return overTarget();
  }, { timeout: 30000, interval: 60, what: 'the drag over the target' });
  await xdo('mouseup', '1');
}

// The file offered: the fixture itself, or a copy under a Latin-1 name ("café.pdf" as an older
// system wrote it), which the page is given as text with U+FFFD and must still open.
const DROPPED = [
  { what: 'a PDF', place: (pdf) => ({ path: pdf, text: pdf, wrap: [] }) },
  {
    what: 'a PDF whose file name is not UTF-8',
    place: (pdf, folder) => {
      copyFileSync(pdf, Buffer.concat([Buffer.from(`${folder}/caf`), Buffer.from([0xe9]), Buffer.from('.pdf')]));
      // Node passes arguments on as UTF-8; the shell turns the escape into the raw byte.
      return { path: `${folder}/caf\\xE9.pdf`, text: `${folder}/caf\uFFFD.pdf`, wrap: ['/bin/bash', '-c', 'exec "$0" "$1" "$(printf %b "$2")"'] };
    },
  },
];

for (const { what, place } of DROPPED) test(`${what} dropped from another program opens in the reader`, async (t) => {
  const fixture = join(REPO, 'tests', 'fixtures', 'out', 'one-page.pdf');
  assert.ok(existsSync(fixture), `${fixture} is missing: run node tests/fixtures/make-fixtures.mjs`);
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const sourceBin = await buildDragSource(desk.root);
  const { path: pdf, text, wrap } = place(fixture, desk.root);

  const app = desk.launch();
  await app.waitForConsole(BOOT_DONE);
  const win = await desk.waitForWindow();
  const target = await desk.windowGeometry(win);
  // The boot line can come before the first paint: the picture to compare with is a painted one.
  await waitFor(async () => (await desk.windowColourCount(win)) > 50, { what: 'the start screen painted' });
  const baseline = await desk.screenshot(join(desk.root, 'baseline.png'), win);
  // The page's drop mask covers about a third of the window; a hover shadow is far less.
  const masked = async () => {
    const now = await desk.screenshot(join(desk.root, 'now.png'), win);
    const { stderr } = await runTool('compare', ['-metric', 'AE', '-fuzz', '2%', baseline, now, 'null:']);
    return Number.parseFloat(stderr) / (target.width * target.height) > 0.2;
  };

  const source = desk.launch(['/etc/hostname', pdf], { bin: sourceBin, wrap });
  const sourceWin = await desk.waitForWindow('drag-source');
  const from = await desk.windowGeometry(sourceWin);

  const middle = { x: Math.round(target.x + target.width / 2), y: Math.round(target.y + target.height / 2) };
  await dragAndDrop(desk, { x: from.x + 40, y: from.y + 40 }, middle, masked);
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.path === text, { timeout: 30000, what: 'the dropped PDF first in recents' });

  // Still the interface: the view was not navigated to the dropped file.
  assert.deepEqual(await desk.windows(), [win]);
  assert.deepEqual(
    app.consoleMessages().filter((m) => m.level === 'ERROR'),
    [],
  );
  await source.stop();
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

// A page turn asked for with a real key while the opening's follow-up work switches the window
// to full screen and re-fits the view. The re-fit once put page 1 back and dropped the turn:
// the saved position stayed at page 1. Page 2 of the fixture takes long to draw, so the turn is
// still rendering it when the re-fit comes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, statSync } from 'node:fs';
import { basename, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDesktop, waitFor, REPO } from './harness.mjs';

const SLOW_PAGE_2 = join(REPO, 'tests', 'fixtures', 'out', 'slow-page-2.pdf');

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

// Right at the first view (before full screen is asked for), and while the switch to full
// screen and its re-fit are under way.
for (const afterMs of [0, 400]) {
  test(`Right pressed ${afterMs} ms after the first view turns to page 2 and stays there`, async (t) => {
    assert.ok(existsSync(SLOW_PAGE_2), `${SLOW_PAGE_2} is missing: run node tests/fixtures/make-fixtures.mjs`);
    const desk = await startDesktop();
    t.after(() => desk.stop());
    const app = desk.launch([SLOW_PAGE_2]);
    const win = await desk.waitForWindow();
    await app.waitForConsole(BOOT_DONE);
    if (afterMs) await sleep(afterMs);
    await desk.keyToWindow(win, 'Right');

    const key = `${basename(SLOW_PAGE_2)}|${statSync(SLOW_PAGE_2).size}`;
    const savedPage = () => desk.readDataJson()?.progress?.[key]?.page;
    await waitFor(async () => {
      const g = await desk.windowGeometry(win);
      return g.width === 1920 && g.height === 1080;
    }, { what: 'full screen after the opening' });
    // The position is saved at every display and turn, 400 ms after the last. A lost turn
    // leaves it at 1 for good; a turn still drawing its slow page gets there in time.
    await waitFor(() => savedPage() === 2, { timeout: 60000, what: `page 2 saved (saved: ${savedPage()})` });
    await desk.waitForStillWindow(win, { name: `rest-${afterMs}` });
    await sleep(600);
    assert.equal(savedPage(), 2, 'the page the reader was left on');
  });
}

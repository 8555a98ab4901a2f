// A data folder that runs out of space, in the real window: the failed save is told once (the
// bookmark's own toast still shows first), the old data.json stays whole, the change is saved
// once there is room again (and that is told too), and closing with a change that cannot be
// written says so in a dialog instead of losing it without a word. The folder is a small tmpfs
// mounted over the data folder of a throw-away home (the tests run as root).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { REPO, startDesktop, waitFor } from './harness.mjs';
import { launchDriven } from './page-driver.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const en = JSON.parse(readFileSync(join(REPO, 'ui', 'locales', 'en.json'), 'utf8'));
const NO_SPACE = 'No space left on device (os error 28)';

test('a full data folder: told once, the old file kept, saved once there is room again', async (t) => {
  const desk = await startDesktop();
  const folder = dirname(desk.dataFile);
  mkdirSync(folder, { recursive: true });
  let mounted = false;
  t.after(async () => {
    if (mounted) execFileSync('umount', ['-l', folder]);
    await desk.stop();
  });
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=1m,mode=0700', 'tmpfs', folder]);
    mounted = true;
  } catch (e) {
    t.skip(`cannot mount a tmpfs here: ${e.message}`);
    return;
  }
  const filler = join(folder, 'filler');
  const fill = () => {
    try {
      execFileSync('dd', ['if=/dev/zero', `of=${filler}`, 'bs=64k'], { stdio: 'ignore' });
    } catch {
      // dd ends with "no space", which is the point
    }
  };

  const app = launchDriven(desk, [join(REPO, 'tests', 'fixtures', 'out', 'pages-6.pdf')]);
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.thumb, { timeout: 60000, what: 'the first save' });
  // Saves the opening still has on its way would fail first once the folder is full: the
  // file must have held still for a while before it is filled.
  let last = desk.readDataText();
  await waitFor(async () => {
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const now = desk.readDataText();
    const still = now === last;
    last = now;
    return still;
  }, { timeout: 30000, what: 'the opening\'s saves done' });
  await app.evaluate(`
    window.toasts = [];
    const toast = document.getElementById('toast');
    new MutationObserver(() => window.toasts.push(toast.textContent)).observe(toast, { childList: true, characterData: true, subtree: true });
    return 1;
  `);
  const toasts = () => app.evaluate('return window.toasts;');
  const before = desk.readDataText();

  fill();
  await desk.key('b');
  await waitFor(async () => (await toasts()).includes(en.saveFailed.replace('{reason}', NO_SPACE)), { what: 'the save failure told' });
  await desk.key('Right');
  await desk.key('b');
  await waitFor(() => app.lines.filter((l) => /store save failed/.test(l.text)).length >= 2, { what: 'the second failed save' });
  const told = await toasts();
  assert.equal(told[0], en.bookmarkAdded.replace('{page}', '1'), 'the action was told first');
  assert.equal(told.filter((m) => m.startsWith(en.saveFailed.split(':')[0])).length, 1, `told once: ${told}`);
  assert.equal(desk.readDataText(), before, 'the old data.json is whole');

  rmSync(filler);
  await desk.key('Right');
  await waitFor(async () => (await toasts()).includes(en.saveRecovered), { what: 'the recovery told' });
  await waitFor(() => desk.readDataJson()?.progress?.['pages-6.pdf|' + desk.readDataJson().recents[0].size]?.bookmarks?.length === 2,
    { what: 'both bookmarks saved' });

  // Closing with a change that cannot be written: a dialog says so, and the process ends.
  fill();
  await desk.key('b');
  await waitFor(() => app.lines.filter((l) => /store save failed/.test(l.text)).length >= 3, { what: 'the third failed save' });
  await desk.closeWindow();
  await app.waitForConsole(/closing with unsaved changes/);
  await desk.key('Return');
  assert.equal(await app.waitForExit(), 0);
});

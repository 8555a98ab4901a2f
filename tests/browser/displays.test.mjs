// Display switching as the interface drives it, against a stand-in shell whose displays the test
// lays out: the steps of a move, the button's label and visibility, the toasts, and the plain
// browser where none of it exists. (The real window's moves are checked in tests/app.)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openApp } from './harness.mjs';
import { installFakeBridge } from './fake-bridge.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

const mon = (x, y, width, height, workHeight = height) => ({
  name: `M${x}`, position: { x, y }, size: { width, height },
  workArea: { position: { x, y }, size: { width, height: workHeight } }, scaleFactor: 1,
});

/**
 * The app inside a stand-in shell with these displays; the window starts on the first, in full
 * screen when `fullscreen`. A set position moves the window to the display holding the point.
 * `failing` makes the display list fail. window.__desk shows { current, fullscreen, maximized }.
 */
async function hostedApp({ monitors, fullscreen = false, failing = false }) {
  const page = await session.newPage();
  await installFakeBridge(page, {});
  await page.addInitScript(([list, fs, fails]) => {
    const desk = { current: 0, fullscreen: fs, maximized: false };
    window.__desk = desk;
    const calls = () => window.__fakeBridge.calls;
    const op = (name, args, answer) => { calls().push({ op: name, args }); return Promise.resolve().then(answer); };
    const holding = ({ x, y }) => list.findIndex((m) => x >= m.position.x && x < m.position.x + m.size.width
      && y >= m.position.y && y < m.position.y + m.size.height);
    Object.assign(window.__LEAFMERE__.window, {
      isFullscreen: () => op('window:is_fullscreen', {}, () => desk.fullscreen),
      setFullscreen: (on) => op('window:set_fullscreen', { on }, () => { desk.fullscreen = on; return null; }),
      isMaximized: () => op('window:is_maximized', {}, () => desk.maximized),
      maximize: () => op('window:maximize', {}, () => { desk.maximized = true; return null; }),
      unmaximize: () => op('window:unmaximize', {}, () => { desk.maximized = false; return null; }),
      setPosition: (p) => op('window:set_position', p, () => { desk.current = holding(p); return null; }),
      availableMonitors: () => op('window:available_monitors', {}, () => {
        if (fails) throw 'display query failed';
        return list;
      }),
      primaryMonitor: () => op('window:primary_monitor', {}, () => list[0] ?? null),
      currentMonitor: () => op('window:current_monitor', {}, () => list[desk.current] ?? null),
    });
  }, [monitors, fullscreen, failing]);
  assert.equal(await openApp(page, session), 'done');
  await page.evaluate(() => { window.__fakeBridge.calls.length = 0; });
  return page;
}

const button = (page) => page.evaluate(() => {
  const b = document.getElementById('btnMonitor');
  return { hidden: b.hidden, text: b.textContent, title: b.title };
});
const toastText = (page, text) => page.waitForFunction((t) => document.getElementById('toast').textContent === t
  && !document.getElementById('toast').classList.contains('fade-out'), text);
const moveSteps = (page) => page.evaluate(() => window.__fakeBridge.calls
  .filter((c) => c.op.startsWith('window:')
    && !['window:available_monitors', 'window:primary_monitor', 'window:current_monitor'].includes(c.op))
  .map((c) => (c.op === 'window:set_position' ? `${c.op} ${c.args.x},${c.args.y}` : c.op)));
const clearCalls = (page) => page.evaluate(() => { window.__fakeBridge.calls.length = 0; });

test('one display: no button, Ctrl+2 says so and moves nothing, Ctrl+1 re-maximizes on the primary', async () => {
  const page = await hostedApp({ monitors: [mon(0, 0, 1920, 1080, 1050)] });
  assert.equal((await button(page)).hidden, true);
  await page.keyboard.press('Control+2');
  await toastText(page, 'No secondary display detected');
  assert.deepEqual(await moveSteps(page), []);
  await page.keyboard.press('Control+1');
  await toastText(page, 'Moved to primary display');
  assert.deepEqual(await moveSteps(page), [
    'window:is_fullscreen', 'window:is_maximized', 'window:set_position 20,20', 'window:maximize', 'window:show', 'window:set_focus',
  ]);
});

test('three displays: Ctrl+2 leaves full screen for the larger other display; the button goes back and forth', async () => {
  const primary = mon(0, 0, 1920, 1080);
  const small = mon(1920, 0, 1280, 1024);
  const large = mon(-2560, 0, 2560, 1440, 1400);
  const page = await hostedApp({ monitors: [primary, small, large], fullscreen: true });
  assert.deepEqual(await button(page), {
    hidden: false, text: '→ Secondary', title: 'Switch primary / secondary display (Ctrl+1 · Ctrl+2)',
  });
  // Under a right-to-left interface whose table falls back to English, the label keeps its own
  // order: the arrow stays before the word instead of moving to its end.
  const arrowFirst = await page.evaluate(() => {
    document.documentElement.dir = 'rtl';
    const text = document.getElementById('btnMonitor').firstChild;
    const at = (i) => {
      const r = document.createRange();
      r.setStart(text, i);
      r.setEnd(text, i + 1);
      return r.getBoundingClientRect().left;
    };
    const first = at(0) < at(2);
    document.documentElement.dir = 'ltr';
    return first;
  });
  assert.equal(arrowFirst, true);

  await page.keyboard.press('Control+2');
  await toastText(page, 'Moved to secondary display (maximized)');
  assert.deepEqual(await moveSteps(page), [
    'window:is_fullscreen', 'window:set_fullscreen', 'window:is_maximized', 'window:set_position -2540,20',
    'window:maximize', 'window:show', 'window:set_focus',
  ]);
  assert.deepEqual(await page.evaluate(() => window.__desk), { current: 2, fullscreen: false, maximized: true });
  await page.waitForFunction(() => document.getElementById('btnMonitor').textContent === '→ Primary');

  // From the secondary, maximized: un-maximize first, then the primary's anchor.
  await clearCalls(page);
  await page.click('#btnMonitor');
  await toastText(page, 'Moved to primary display');
  assert.deepEqual(await moveSteps(page), [
    'window:is_fullscreen', 'window:is_maximized', 'window:unmaximize', 'window:set_position 20,20',
    'window:maximize', 'window:show', 'window:set_focus',
  ]);
  await page.waitForFunction(() => document.getElementById('btnMonitor').textContent === '→ Secondary');
  await page.click('#btnMonitor');
  await toastText(page, 'Moved to secondary display (maximized)');
  assert.equal(await page.evaluate(() => window.__desk.current), 2);
});

test('a failing display query is logged and told; the button hides', async () => {
  const page = await hostedApp({ monitors: [mon(0, 0, 1920, 1080), mon(1920, 0, 1024, 768)], failing: true });
  assert.equal((await button(page)).hidden, true);
  assert.ok(page.logs.some((l) => l.type === 'warning' && l.text.startsWith('refreshMonitorButton')));
  await page.keyboard.press('Control+2');
  await toastText(page, 'Could not move window to that display');
  assert.ok(page.logs.some((l) => l.type === 'error' && l.text.startsWith('moveToSecondaryMonitor')));
  assert.deepEqual(await moveSteps(page), []);
});

test('in a plain browser the button stays hidden and both keys say it is for the desktop app', async () => {
  const page = await session.newPage();
  assert.equal(await openApp(page, session), 'done');
  assert.equal((await button(page)).hidden, true);
  for (const key of ['Control+1', 'Control+2']) {
    await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
    await page.keyboard.press(key);
    await toastText(page, 'Display switching is available in the desktop app only');
  }
});

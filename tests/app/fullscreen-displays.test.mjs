// Full screen and display switching in the real window, under a window manager: F11 and F
// switch the window's full screen, Escape leaves it; with one display Ctrl+2 moves nothing;
// with two (Xorg's dummy driver) Ctrl+2 sends the window, maximized, to the secondary and
// Ctrl+1 back. Ctrl+P shows GTK's print dialog over the full-screen reader. And the language: the system's (LANGUAGE) at first, the selector's after a restart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startDesktop, waitFor, runTool } from './harness.mjs';
import { join } from 'node:path';
import { readDocument } from './reading.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

/** The window manager's state words for the window: "fullscreen", "maximized". */
async function wmState(desk, win) {
  const { stdout } = await runTool('xprop', ['-id', win, '_NET_WM_STATE'], desk.env);
  return {
    fullscreen: stdout.includes('_NET_WM_STATE_FULLSCREEN'),
    maximized: stdout.includes('_NET_WM_STATE_MAXIMIZED_VERT') && stdout.includes('_NET_WM_STATE_MAXIMIZED_HORZ'),
  };
}

/** Waits until the window's state and geometry satisfy `check(state, geometry)`. */
async function waitForWindowState(desk, win, check, what) {
  let last;
  try {
    return await waitFor(async () => {
      last = { ...(await wmState(desk, win)), ...(await desk.windowGeometry(win)) };
      return check(last, last) ? last : null;
    }, { timeout: 20000, what });
  } catch (err) {
    throw new Error(`${err.message}; the window was last ${JSON.stringify(last)}`);
  }
}

test('one display: the opening, F11, F and Escape switch full screen; Ctrl+2 moves nothing', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const { app, win, savedPage } = await readDocument(desk);

  // The opening asks for full screen, which the window takes without a gesture.
  await waitForWindowState(desk, win, (s, g) => s.fullscreen && g.width === 1920 && g.height === 1080, 'full screen after opening');

  // Ctrl+P: GTK's print dialog over the reader; Escape closes it and the reader is as it was.
  await desk.key('Right');
  await waitFor(() => savedPage() === 2, { what: 'page 2 saved' });
  await desk.key('ctrl+p');
  const dialog = await desk.waitForWindow('Print');
  if (process.env.LEAFMERE_SHOTS) await desk.screenshot(join(process.env.LEAFMERE_SHOTS, 'print-dialog.png'));
  await desk.keyToWindow(dialog, 'Escape');
  await waitFor(async () => (await desk.windows('Print')).length === 0, { what: 'the print dialog closed' });
  const after = await waitForWindowState(desk, win, (s, g) => s.fullscreen && g.width === 1920, 'still full screen');
  assert.equal(after.fullscreen, true);
  assert.equal(savedPage(), 2);
  assert.equal(app.consoleMessages().some((m) => /print failed/.test(m.text)), false);

  await desk.key('f');
  await waitForWindowState(desk, win, (s) => !s.fullscreen, 'F leaves full screen');
  await desk.key('F11');
  await waitForWindowState(desk, win, (s) => s.fullscreen, 'F11 enters full screen');
  await desk.key('Escape');
  const windowed = await waitForWindowState(desk, win, (s, g) => !s.fullscreen && g.width < 1920, 'Escape leaves full screen');
  assert.equal(windowed.maximized, false);

  // No secondary: nothing moves (the toast says so; the browser tests read it). Ctrl+1 then
  // re-maximizes the window where it is, on the primary.
  await desk.key('ctrl+2');
  await desk.key('ctrl+1');
  const moved = await waitForWindowState(desk, win, (s) => s.maximized, 'Ctrl+1 maximizes on the primary');
  assert.equal(moved.fullscreen, false);
  assert.ok(moved.x >= 0 && moved.x + moved.width <= 1920, JSON.stringify(moved));
  assert.deepEqual(app.consoleMessages().filter((m) => m.level === 'ERROR'), []);
});

test('two displays: Ctrl+2 leaves full screen and ends maximized on the secondary; Ctrl+1 brings it back', async (t) => {
  const desk = await startDesktop({ displays: 2 });
  t.after(() => desk.stop());
  const { app, win } = await readDocument(desk);
  await waitForWindowState(desk, win, (s, g) => s.fullscreen && g.x === 0 && g.width === 1920, 'full screen on the primary');

  await desk.key('ctrl+2');
  const secondary = await waitForWindowState(desk, win,
    (s, g) => s.maximized && !s.fullscreen && g.x >= 1920, 'maximized on the secondary');
  assert.ok(secondary.x + secondary.width <= 1920 + 1024 && secondary.height <= 768, JSON.stringify(secondary));

  await desk.key('ctrl+1');
  const primary = await waitForWindowState(desk, win,
    (s, g) => s.maximized && g.x >= 0 && g.x + g.width <= 1920, 'maximized on the primary');
  assert.ok(primary.width > 1024, JSON.stringify(primary));
  assert.deepEqual(app.consoleMessages().filter((m) => m.level === 'ERROR'), []);
});

test("the system's language at first start; the selector's choice after a restart", async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const LANGUAGE = /CONSOLE \w+ leafmere: language (\w+)/;
  // German first, which the reader does not offer, then French.
  const env = { LANGUAGE: 'de_DE:fr_FR', LANG: 'de_DE.UTF-8' };

  const first = desk.launch([], { env });
  await first.waitForConsole(BOOT_DONE);
  assert.equal(LANGUAGE.exec(await first.waitForConsole(LANGUAGE))[1], 'fr');
  // A detected language is not stored.
  assert.equal(desk.readDataJson()?.settings?.locale, undefined);

  // On the start screen the selector is the first control the keyboard reaches; the next
  // language in its list after French is Russian.
  await desk.key('Tab');
  await desk.key('Down');
  await waitFor(() => desk.readDataJson()?.settings?.locale === 'ru', { timeout: 20000, what: 'ru stored' });
  await desk.closeWindow();
  assert.equal(await first.waitForExit(), 0);

  const second = desk.launch([], { env });
  await second.waitForConsole(BOOT_DONE);
  assert.equal(LANGUAGE.exec(await second.waitForConsole(LANGUAGE))[1], 'ru');
});

// The reader's two outward links in the real window: a language request reaches the user's mail
// program through the navigation policy, the support button reaches the browser through the URL
// opener, and the interface stays where it is. The desktop's default handlers for mailto and
// https are a small script registered in the throw-away HOME, which writes down what it gets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startDesktop, waitFor } from './harness.mjs';
import { registerUrlHandler, handlerSwitches } from './url-handler.mjs';
import { buildLangRequestMessage, langRequestMailto } from '../../ui/lang-request.js';
import { SUPPORT_URL } from '../../ui/addresses.js';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

test('a language request goes to the mail program and the tip page to the browser; the reader stays', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const opened = registerUrlHandler(desk, ['mailto', 'https']);
  const app = desk.launch();
  await desk.waitForWindow();
  await app.waitForConsole(BOOT_DONE);

  // Start screen, top bar: Tab reaches the language selector, then the request button.
  await desk.key('Tab');
  await desk.key('Tab');
  await desk.key('Return');
  await desk.key('T');
  await desk.key('h');
  await desk.key('a');
  await desk.key('i');
  await desk.key('Return');
  const mail = langRequestMailto('Leafmere language request: Thai', buildLangRequestMessage('Thai', '', 'en'));
  await waitFor(() => opened().includes(mail), { timeout: 20000, what: `the mail program given ${mail}` });
  await waitFor(() => desk.readDataJson()?.langRequests?.[0]?.lang === 'Thai', { timeout: 20000, what: 'the request stored' });

  // The dialog closed and the focus left it; the support button of the top bar is seven stops on:
  // the selector, the request button, the turn style, the spread, the paper and the rotation
  // buttons (the display button is hidden, the document buttons disabled).
  for (let i = 0; i < 7; i += 1) await desk.key('Tab');
  await desk.key('Return');
  await waitFor(() => opened().includes(SUPPORT_URL), { timeout: 20000, what: 'the browser given the tip page' });
  // The browser gets the user's environment, not the switches the reader set for its engine.
  assert.ok(handlerSwitches(desk).includes(`${SUPPORT_URL} GDK_GL=unset WEBKIT_DISABLE_DMABUF_RENDERER=unset`),
    handlerSwitches(desk).join('\n'));

  // Neither hand-over navigated the view away: the interface never booted a second time.
  assert.equal(app.lines.filter((l) => BOOT_DONE.test(l.text)).length, 1);
  assert.deepEqual(app.consoleMessages().filter((m) => m.level === 'ERROR'), []);
});

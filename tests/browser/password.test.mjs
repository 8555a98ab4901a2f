// Locked documents in a plain browser: the password box asks, a wrong answer asks again, the
// right one opens the document like any other; Cancel and Escape leave the open document as it
// was; the field keeps every key it is given. Real files, real PDF.js, real chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openApp, pageProblems, waitForSettledView, FIXTURES_ROOT } from './harness.mjs';

const STORE_KEY = 'tovaro:store';
const LOCKED = join(FIXTURES_ROOT, 'encrypted-user.pdf');
const PLAIN = join(FIXTURES_ROOT, 'pages-12.pdf');
const PASSWORD = 'secret';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

async function readerPage(store = null) {
  const page = await session.newPage();
  await page.addInitScript(({ key, data }) => {
    if (data) localStorage.setItem(key, JSON.stringify(data));
  }, { key: STORE_KEY, data: store });
  assert.equal(await openApp(page, session), 'done');
  return page;
}

/** Chooses a file and waits until `name` is on screen with its own first view. */
async function openPlain(page, path, name, indicator) {
  await page.setInputFiles('#fileInput', path);
  await page.waitForFunction((n) => document.getElementById('docTitle').textContent === n
    && document.getElementById('startScreen').classList.contains('closed'), name);
  await waitForSettledView(page, { indicator });
}

/** Chooses the locked file and waits for the box to ask for it. */
async function chooseLocked(page) {
  await page.setInputFiles('#fileInput', LOCKED);
  await page.waitForFunction(() => !document.getElementById('passwordBox').classList.contains('closed'));
}

/** The box as the user sees it, and where the keyboard is. */
const box = (page) => page.evaluate(() => {
  const input = document.getElementById('passwordInput');
  return {
    open: !document.getElementById('passwordBox').classList.contains('closed'),
    title: document.getElementById('passwordTitle').textContent,
    message: document.getElementById('passwordMessage').textContent,
    value: input.value,
    focused: document.activeElement === input,
  };
});

/** What the reader behind the box shows. */
const reader = (page) => page.evaluate(() => ({
  title: document.getElementById('docTitle').textContent,
  indicator: document.getElementById('pageIndicator').textContent,
  canvas: document.querySelector('#pageHost canvas.base')?.toDataURL().length ?? 0,
  toast: document.getElementById('toast').textContent,
  fullscreen: Boolean(document.fullscreenElement),
  paper: document.documentElement.dataset.paper ?? '',
}));

test('a wrong password asks again; the right one opens the document at its saved page', async () => {
  const size = statSync(LOCKED).size;
  const page = await readerPage({
    progress: { [`encrypted-user.pdf|${size}`]: { page: 5 } }, recents: [], settings: {}, migrated: true,
  });
  await openPlain(page, PLAIN, 'pages-12.pdf', '1 / 12');
  await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
  const behind = await reader(page);

  await chooseLocked(page);
  const asked = await box(page);
  // The name is set apart as its own run of text, so it reads in its own direction.
  assert.deepEqual(asked, { open: true, title: 'Password for \u2068encrypted-user.pdf\u2069', message: '', value: '', focused: true });
  assert.deepEqual(await page.evaluate(() => {
    const input = document.getElementById('passwordInput');
    return [input.type, input.autocomplete, input.spellcheck];
  }), ['password', 'off', false]);

  // The reader's keys, typed into the field, are the field's: no turn, bookmark, full screen,
  // paper or cheat sheet behind the box.
  await page.keyboard.type('bnf u');
  for (const key of ['ArrowRight', 'PageDown', 'End', 'Home', 'Control+g']) await page.keyboard.press(key);
  assert.equal((await box(page)).value, 'bnf u');
  assert.deepEqual(await reader(page), behind);
  assert.equal(await page.evaluate(() => document.getElementById('hintOverlay').classList.contains('closed')), true);
  assert.equal(await page.evaluate(() => document.getElementById('jumpBox').classList.contains('closed')), true);

  // The reader behind takes the focus to its stage after a display (a re-fit): the box keeps it.
  await page.evaluate(async () => (await import('/reader/view/render.js')).focusReader());
  assert.equal((await box(page)).focused, true, 'the field keeps the focus');

  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('passwordMessage').textContent !== '');
  assert.deepEqual(await box(page), { ...asked, message: 'Wrong password. Try again.' });

  // A second wrong answer, then the right one; an empty field is no answer at all.
  await page.click('#passwordOk');
  assert.deepEqual(await box(page), { ...asked, message: 'Wrong password. Try again.' });
  await page.keyboard.type('Secret');
  await page.click('#passwordOk');
  await page.waitForFunction(() => document.getElementById('passwordInput').value === '' && document.activeElement?.id === 'passwordInput');
  await page.keyboard.type(PASSWORD);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('docTitle').textContent === 'encrypted-user.pdf');
  await waitForSettledView(page, { indicator: '5 / 12' });
  await page.waitForFunction(() => document.getElementById('toast').textContent === 'Resumed at page 5');
  assert.deepEqual(await box(page), { open: false, title: asked.title, message: '', value: '', focused: false });

  // Kept under its usual key; the password is nowhere in the store or the console.
  await page.waitForFunction(([k, sk]) => JSON.parse(localStorage.getItem(sk) || '{}').progress?.[k]?.page === 5,
    [`encrypted-user.pdf|${size}`, STORE_KEY]);
  const stored = await page.evaluate(() => Object.entries(localStorage).join('\n'));
  assert.ok(!stored.includes(PASSWORD), 'no password in local storage');
  assert.deepEqual(page.logs.filter((l) => l.text.includes(PASSWORD)), []);
  // The answer that opened it, not a wrong try, stays beside the open document, for printing.
  assert.equal(await page.evaluate(async () => {
    const [{ documentPassword }, { state }] = await Promise.all([import('/reader/pdf/documents.js'), import('/reader/core/state.js')]);
    return documentPassword(state.pdfDoc);
  }), PASSWORD);

  // Opening it again asks again.
  await chooseLocked(page);
  assert.deepEqual(await box(page), asked);
  await page.keyboard.press('Escape');
  assert.deepEqual(pageProblems(page), []);
});

test('Cancel and Escape leave the open document as it was, without a word; Escape takes only that step', async () => {
  const page = await readerPage();
  await openPlain(page, PLAIN, 'pages-12.pdf', '1 / 12');
  await page.keyboard.press('End');
  await waitForSettledView(page, { indicator: '12 / 12' });
  await page.evaluate(() => document.getElementById('btnOutline').click());
  await page.waitForFunction(() => !document.getElementById('outlinePanel').classList.contains('closed'));
  await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
  const before = await reader(page);

  await chooseLocked(page);
  await page.click('#passwordCancel');
  assert.equal((await box(page)).open, false);
  assert.deepEqual(await reader(page), before);

  // Escape in the field, and with the keyboard beside it: the box goes, the outline panel stays.
  for (const beside of [false, true]) {
    await chooseLocked(page);
    if (beside) await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('passwordBox').classList.contains('closed'));
    assert.equal(await page.evaluate(() => document.getElementById('outlinePanel').classList.contains('closed')), false, `beside ${beside}`);
  }
  // The next Escape is the reader's own again: it closes the panel.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('outlinePanel').classList.contains('closed'));
  // Three cancels later the document is as it was and no message came, early or late.
  assert.deepEqual(await reader(page), before);
  assert.equal(await page.evaluate(() => document.getElementById('toast').classList.contains('fade-out')), true);

  // An encryption the engine cannot open at all keeps its old message.
  await page.setInputFiles('#fileInput', join(FIXTURES_ROOT, 'encrypted-unknown-handler.pdf'));
  await page.waitForFunction(() => document.getElementById('toast').textContent === 'Encrypted PDFs are not supported yet');
  assert.equal((await box(page)).open, false);
  assert.equal((await reader(page)).title, 'pages-12.pdf');
  assert.deepEqual(pageProblems(page), []);
});

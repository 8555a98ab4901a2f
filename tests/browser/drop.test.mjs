// Drag and drop and the file chooser: the page's own drag events with the depth counter in a
// plain browser, the shell's drag events against a fake bridge, and a file chosen twice.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { FIXTURES_ROOT, fixture, launch, openApp, pageProblems } from './harness.mjs';
import { installFakeBridge } from './fake-bridge.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

/** A booted page with window.__drag(type, targetId, files) firing synthetic drag events. */
async function dragPage({ bridge } = {}) {
  const page = await session.newPage();
  if (bridge) await installFakeBridge(page, bridge);
  await page.addInitScript(() => {
    // files: [{ url, name, type }] fetched into File objects; text files given as { text, name }.
    window.__drag = async (type, targetId, files = []) => {
      const dt = new DataTransfer();
      for (const f of files) {
        const body = f.url ? await (await fetch(f.url)).arrayBuffer() : f.text;
        dt.items.add(new File([body], f.name, { type: f.type ?? '' }));
      }
      const target = targetId ? document.getElementById(targetId) : document.body;
      const event = new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt });
      target.dispatchEvent(event);
      return event.defaultPrevented;
    };
  });
  assert.equal(await openApp(page, session), 'done');
  return page;
}

const maskOpen = (page) => page.evaluate(() => !document.getElementById('dropMask').classList.contains('closed'));
const drag = (page, type, target, files) => page.evaluate(([t, id, f]) => window.__drag(t, id, f), [type, target, files]);
const waitForTitle = (page, name) => page.waitForFunction((n) => document.getElementById('docTitle').textContent === n
  && document.getElementById('startScreen').classList.contains('closed'), name);
const waitForToast = (page, text) => page.waitForFunction((t) => {
  const toast = document.getElementById('toast');
  return toast.textContent === t && !toast.classList.contains('fade-out');
}, text);

test('plain browser: the mask stays up until every entered element is left, and a dropped PDF opens', async () => {
  const page = await dragPage();
  const steps = [
    ['dragenter', null, true], // the window
    ['dragenter', 'btnStartOpen', true], // an inner element, also over the mask's text
    ['dragleave', null, true],
    ['dragenter', 'dropMask', true],
    ['dragleave', 'btnStartOpen', true],
    ['dragleave', 'dropMask', false],
    ['dragleave', null, false], // more leaves than enters: the depth stays at 0
    ['dragenter', null, true],
    ['dragleave', null, false],
  ];
  for (const [type, target, open] of steps) {
    assert.equal(await drag(page, type, target), true, `${type} on ${target} cancels the default`);
    assert.equal(await maskOpen(page), open, `after ${type} on ${target}`);
  }
  assert.equal(await drag(page, 'dragover', 'dropMask'), true, 'the page accepts the drop');

  await drag(page, 'dragenter', 'btnStartOpen');
  await drag(page, 'dragenter', 'dropMask');
  // A PDF by name whose type the system left empty; only the first dropped file counts.
  const prevented = await drag(page, 'drop', 'dropMask', [
    { url: fixture('one-page.pdf'), name: 'scan.PDF' },
    { url: fixture('pages-12.pdf'), name: 'pages-12.pdf', type: 'application/pdf' },
  ]);
  assert.equal(prevented, true, 'the page never navigates to the file');
  assert.equal(await maskOpen(page), false);
  await waitForTitle(page, 'scan.PDF');
  assert.equal(await page.textContent('#pageIndicator'), '1 / 1');
  // The depth went back to 0 with the drop: one enter and one leave close the mask again.
  await drag(page, 'dragenter', null);
  await drag(page, 'dragleave', null);
  assert.equal(await maskOpen(page), false);

  await drag(page, 'drop', null, [{ text: 'notes', name: 'notes.txt', type: 'text/plain' }]);
  await waitForToast(page, 'PDF files only');
  await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
  await drag(page, 'drop', null, []);
  assert.equal(await page.textContent('#toast'), '', 'a drop without files does nothing');
  assert.equal(await page.textContent('#docTitle'), 'scan.PDF');
  assert.deepEqual(pageProblems(page), []);
});

test('plain browser: choosing the same file twice opens it twice', async () => {
  const page = await session.newPage();
  await page.addInitScript(() => {
    const read = File.prototype.arrayBuffer ?? Blob.prototype.arrayBuffer;
    window.__reads = 0;
    File.prototype.arrayBuffer = function arrayBuffer() {
      window.__reads += 1;
      return read.call(this);
    };
  });
  assert.equal(await openApp(page, session), 'done');
  const file = join(FIXTURES_ROOT, 'pages-12.pdf');
  await page.setInputFiles('#fileInput', file);
  await waitForTitle(page, 'pages-12.pdf');
  await page.keyboard.press('End');
  await page.waitForFunction(() => document.getElementById('pageIndicator').textContent === '12 / 12');
  assert.equal(await page.evaluate(() => document.getElementById('fileInput').value), '');

  await page.setInputFiles('#fileInput', file);
  await page.waitForFunction(() => window.__reads === 2);
  // Opened again from its file, at the page it was left on.
  await page.waitForFunction(() => document.getElementById('toast').textContent === 'Resumed at page 12');
});

test('inside the host: the shell shows and hides the mask; a drop opens its first PDF at once, even during boot', async () => {
  const page = await session.newPage();
  await installFakeBridge(page, { holdLoad: true });
  await page.goto(session.url('/index.html'));
  await page.waitForFunction(() => window.__fakeBridge.listening('drop') && window.__fakeBridge.listening('drag-leave'));
  const sizeCalls = () => page.evaluate(() => window.__fakeBridge.calls.filter((c) => c.op === 'pdf_file_size').map((c) => c.args.path));
  const dispatch = (event, payload) => page.evaluate(([e, p]) => window.__fakeBridge.dispatch(e, p), [event, payload]);

  await dispatch('drag-enter', null);
  assert.equal(await maskOpen(page), true);
  await dispatch('drag-leave', null);
  assert.equal(await maskOpen(page), false);

  // The store is still loading: a drop does not wait in the launch queue.
  await dispatch('drag-enter', null);
  await dispatch('drop', { paths: ['/home/ann/notes.txt', fixture('one-page.pdf'), fixture('pages-12.pdf')], position: { x: 10, y: 20 } });
  assert.equal(await maskOpen(page), false);
  await page.waitForFunction(() => window.__fakeBridge.calls.some((c) => c.op === 'pdf_file_size'));
  assert.deepEqual(await sizeCalls(), [fixture('one-page.pdf')], 'only the first PDF opens');
  await page.evaluate(() => window.__fakeBridge.releaseLoad());
  await page.waitForFunction(() => document.documentElement.dataset.boot === 'done');
  await waitForTitle(page, 'one-page.pdf');

  await dispatch('drop', ['/home/ann/notes.txt']);
  await waitForToast(page, 'PDF files only');
  await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
  for (const payload of [{ paths: [] }, [], null, { position: { x: 1, y: 1 } }]) await dispatch('drop', payload);
  // The page's own drop event carries files too, but inside the host the shell's paths decide.
  assert.equal(await page.evaluate(() => {
    const dt = new DataTransfer();
    dt.items.add(new File(['x'], 'other.pdf', { type: 'application/pdf' }));
    const event = new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: dt });
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
  }), true);
  // A path with a PDF name in upper case opens too.
  await dispatch('drop', [fixture('pages-12.pdf').replace('.pdf', '.PDF')]);
  await page.waitForFunction(() => document.getElementById('toast').textContent.startsWith('Cannot open pages-12.PDF'));
  assert.equal(await page.textContent('#docTitle'), 'one-page.pdf');
  assert.deepEqual(await sizeCalls(), [fixture('one-page.pdf'), fixture('pages-12.pdf').replace('.pdf', '.PDF')]);
});

// Opening documents in plain-browser mode, through the page's own file chooser, and the first
// view they show: real files, real PDF.js, real chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, truncateSync, statSync, rmSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openApp, pageProblems, FIXTURES_ROOT } from './harness.mjs';

const MIB = 1048576;
const fixturePath = (name) => join(FIXTURES_ROOT, name);
const STORE_KEY = 'tovaro:store';

let session;
let scratch;

before(async () => {
  session = await launch();
  scratch = mkdtempSync(join(tmpdir(), 'leafmere-open-'));
});

after(async () => {
  await session?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

/**
 * A booted reader. Counts the file reads the page starts (by file name) and can hold them at a
 * gate, so a test can change the file on disk between the choice and the read.
 */
async function readerPage({ store, deviceScaleFactor = 1 } = {}) {
  const page = await session.newPage({ deviceScaleFactor });
  await page.addInitScript(({ key, data }) => {
    if (data) localStorage.setItem(key, JSON.stringify(data));
    const read = File.prototype.arrayBuffer ?? Blob.prototype.arrayBuffer;
    window.__reads = [];
    window.__readGate = null;
    File.prototype.arrayBuffer = async function arrayBuffer() {
      window.__reads.push(this.name);
      if (window.__readGate) await window.__readGate;
      return read.call(this);
    };
  }, { key: STORE_KEY, data: store ?? null });
  assert.equal(await openApp(page, session), 'done');
  return page;
}

/** Remembers the view on screen, so that waitForDocument can tell the next document's from it. */
const markView = (page) => page.evaluate(() => {
  window.__viewBefore = document.querySelector('#pageHost canvas.base');
});

async function choose(page, path) {
  await markView(page);
  await page.setInputFiles('#fileInput', path);
}

/**
 * Waits until `name` is the open document and its own first view is mounted (the title changes
 * before the view does), optionally with the page indicator reading `indicator`.
 */
async function waitForDocument(page, name, indicator = null) {
  await page.waitForFunction(([n, ind]) => {
    const base = document.querySelector('#pageHost canvas.page-layer.base');
    return document.getElementById('docTitle').textContent === n
      && base && base !== window.__viewBefore
      && (ind === null || document.getElementById('pageIndicator').textContent === ind)
      && document.getElementById('startScreen').classList.contains('closed');
  }, [name, indicator]);
}

async function waitForToast(page, text) {
  await page.waitForFunction((t) => {
    const toast = document.getElementById('toast');
    return toast.textContent === t && !toast.classList.contains('fade-out');
  }, text);
}

/** What the reader shows: title, indicator, the mounted canvas's sizes, the host's size. */
function view(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('#pageHost canvas.base');
    const host = document.getElementById('pageHost');
    return {
      title: document.getElementById('docTitle').textContent,
      indicator: document.getElementById('pageIndicator').textContent,
      canvases: host.querySelectorAll('canvas').length,
      bitmap: canvas && [canvas.width, canvas.height],
      css: canvas && [parseFloat(canvas.style.width), parseFloat(canvas.style.height)],
      shown: canvas && [canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height],
      host: [parseFloat(host.style.width), parseFloat(host.style.height)],
      stage: [document.getElementById('stage').clientWidth, document.getElementById('stage').clientHeight],
      buttons: ['btnOutline', 'btnJump', 'btnZoomReset', 'btnBookmarks']
        .map((id) => document.getElementById(id).disabled),
      topbarHidden: document.getElementById('topbar').classList.contains('hidden-doc'),
    };
  });
}

/** Whether the mounted canvas holds anything but white paper (the page's large digits). */
function paintedPixels(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('#pageHost canvas.base');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let dark = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] < 200) dark += 1;
    return dark;
  });
}

const [A4_W, A4_H] = [595.28, 841.89];

test('a 12-page document opens on its first page, fitted and sharp at device pixel ratio 2', async () => {
  const page = await readerPage({ deviceScaleFactor: 2 });
  await choose(page, fixturePath('pages-12.pdf'));
  await waitForDocument(page, 'pages-12.pdf');
  const v = await view(page);

  assert.equal(v.indicator, '1 / 12');
  assert.equal(v.canvases, 1);
  assert.deepEqual(v.buttons, [false, false, false, false]);
  assert.equal(v.topbarHidden, false);
  // Fitted to the stage: height-bound on this window, with the seams and side rails kept free.
  const fit = Math.min((v.stage[1] - 6) / A4_H, (v.stage[0] - 122) / A4_W);
  assert.deepEqual(v.css, [Math.trunc(A4_W * fit), Math.trunc(A4_H * fit)]);
  assert.deepEqual(v.host, v.css);
  assert.deepEqual(v.shown, v.css);
  // The bitmap holds two device pixels per layout pixel (the cut to whole pixels may leave one).
  for (const axis of [0, 1]) {
    const extra = v.bitmap[axis] - 2 * v.css[axis];
    assert.ok(extra === 0 || extra === 1, `bitmap ${v.bitmap} for css ${v.css}`);
  }
  assert.ok(await paintedPixels(page) > 1000, 'the page is painted');
  // Reading position saved for the document key "name|size".
  const key = `pages-12.pdf|${statSync(fixturePath('pages-12.pdf')).size}`;
  await page.waitForFunction(([k, sk]) => JSON.parse(localStorage.getItem(sk) || '{}').progress?.[k]?.page === 1,
    [key, STORE_KEY]);
  assert.deepEqual(pageProblems(page), []);
});

test('a document reopens at its saved page and zoom, and says so', async () => {
  const size = statSync(fixturePath('pages-12.pdf')).size;
  const store = {
    progress: { [`pages-12.pdf|${size}`]: { page: 7, zoom: 1.5 } }, recents: [], settings: {}, migrated: true,
  };
  const page = await readerPage({ store });
  await choose(page, fixturePath('pages-12.pdf'));
  await waitForDocument(page, 'pages-12.pdf');
  await waitForToast(page, 'Resumed at page 7');
  const v = await view(page);
  assert.equal(v.indicator, '7 / 12');
  const fit = Math.min((v.stage[1] - 6) / A4_H, (v.stage[0] - 122) / A4_W);
  assert.deepEqual(v.css, [Math.trunc(A4_W * fit * 1.5), Math.trunc(A4_H * fit * 1.5)]);

  // A document left on page 1 opens without the resume toast.
  const fresh = await readerPage();
  await choose(fresh, fixturePath('one-page.pdf'));
  await waitForDocument(fresh, 'one-page.pdf');
  assert.equal((await view(fresh)).indicator, '1 / 1');
  assert.notEqual(await fresh.evaluate(() => document.getElementById('toast').textContent), 'Resumed at page 1');
});

test('bad inputs give their message and leave the open document on screen', async () => {
  const bigPdf = join(scratch, 'big.pdf');
  writeFileSync(bigPdf, '');
  truncateSync(bigPdf, 600 * MIB); // sparse: nothing is written to disk
  const notesTxt = join(scratch, 'notes.txt');
  writeFileSync(notesTxt, 'plain notes\n');

  const page = await readerPage();
  await choose(page, fixturePath('pages-12.pdf'));
  await waitForDocument(page, 'pages-12.pdf');
  const shown = await view(page);

  const cases = [
    ['notes.pdf', fixturePath('notes.pdf'), 'Cannot open: file is corrupt or not a valid PDF'],
    ['truncated.pdf', fixturePath('truncated.pdf'), 'Cannot open: file is corrupt or not a valid PDF'],
    ['corrupt.pdf', fixturePath('corrupt.pdf'), 'Cannot open: file is corrupt or not a valid PDF'],
    ['encrypted-unknown-handler.pdf', fixturePath('encrypted-unknown-handler.pdf'), 'Encrypted PDFs are not supported yet'],
    // Parses, but its first page cannot be drawn: the reader goes back to the document it showed.
    ['bad-first-page.pdf', fixturePath('bad-first-page.pdf'), 'Cannot open: file is corrupt or not a valid PDF'],
    ['big.pdf', bigPdf, 'Cannot open: exceeds 512MB limit (current 600MB)'],
    ['notes.txt', notesTxt, 'PDF files only'],
  ];
  for (const [name, path, message] of cases) {
    await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
    await choose(page, path);
    await waitForToast(page, message);
    assert.deepEqual(await view(page), shown, `${name}: the previous document stays`);
  }
  const { docId, numPages } = await page.evaluate(async () => {
    const { state } = await import('/reader/core/state.js');
    return { docId: state.docId, numPages: state.pdfDoc.numPages };
  });
  assert.deepEqual({ docId, numPages }, { docId: `pages-12.pdf|${statSync(fixturePath('pages-12.pdf')).size}`, numPages: 12 });
  // Refused by size or kind before a byte was read.
  const reads = await page.evaluate(() => window.__reads);
  assert.ok(!reads.includes('big.pdf') && !reads.includes('notes.txt'), `read: ${reads}`);
  assert.ok(reads.includes('encrypted-unknown-handler.pdf'));

  // Encrypted with an owner password only: opens like any other document.
  await choose(page, fixturePath('encrypted-owner.pdf'));
  await waitForDocument(page, 'encrypted-owner.pdf');
  assert.equal((await view(page)).indicator, '1 / 12');
});

test('a file that cannot be read once chosen is reported as unreadable', async () => {
  const victim = join(scratch, 'vanishing.pdf');
  copyFileSync(fixturePath('one-page.pdf'), victim);
  const page = await readerPage();
  await page.evaluate(() => {
    window.__readGate = new Promise((resolve) => { window.__openGate = resolve; });
  });
  await choose(page, victim);
  await page.waitForFunction(() => window.__reads.includes('vanishing.pdf'));
  rmSync(victim); // gone between the choice and the read
  await page.evaluate(() => window.__openGate());
  await waitForToast(page, 'Cannot open vanishing.pdf: missing or unreadable');
  assert.equal(await page.evaluate(() => document.getElementById('startScreen').classList.contains('closed')), false);
});

test('follow-up work of an opening never acts on a document opened after it', async () => {
  const size = statSync(fixturePath('pages-12.pdf')).size;
  const store = {
    progress: { [`pages-12.pdf|${size}`]: { page: 5, zoom: 1 } }, recents: [], settings: { spread: true }, migrated: true,
  };
  const page = await readerPage({ store });
  // Hold the first document's scanned-spread check until the second document is shown, then
  // let it answer "scanned spread" — which must not land on the second document.
  await page.evaluate(async () => {
    const { spreadCheck } = await import('/reader/open/open.js');
    let calls = 0;
    window.__detectGate = new Promise((resolve) => { window.__releaseDetect = resolve; });
    spreadCheck.detect = async () => {
      calls += 1;
      if (calls === 1) { await window.__detectGate; return true; }
      return false;
    };
  });
  await choose(page, fixturePath('pages-12.pdf'));
  await waitForDocument(page, 'pages-12.pdf');
  await choose(page, fixturePath('one-page.pdf'));
  await waitForDocument(page, 'one-page.pdf');
  await page.evaluate(() => document.getElementById('toast').textContent = '');
  await page.evaluate(() => window.__releaseDetect());

  const after = await page.evaluate(async () => {
    const { state } = await import('/reader/core/state.js');
    const { store } = await import('/reader/store/store.js');
    // Let every step the first opening could still take run out.
    await new Promise((r) => setTimeout(r, 0));
    await new Promise((r) => requestAnimationFrame(r));
    return {
      preSpread: state.pdfPreSpread, spread: store.data.settings.spread,
      toast: document.getElementById('toast').textContent, page: state.currentPage,
    };
  });
  assert.deepEqual(after, { preSpread: false, spread: true, toast: '', page: 1 });
  assert.equal((await view(page)).indicator, '1 / 1');
});

test('of two overlapping direct displays the one requested last stays on screen', async () => {
  const page = await readerPage();
  await choose(page, fixturePath('pages-12.pdf'));
  await waitForDocument(page, 'pages-12.pdf');
  // The neighbour renders put page 2 into the cache; page 9 still has to be rendered.
  await page.evaluate(async () => { window.__state = (await import('/reader/core/state.js')).state; });
  await page.waitForFunction(() => window.__state.renderCache.has(2));
  const result = await page.evaluate(async () => {
    const state = window.__state;
    const { showPage } = await import('/reader/view/render.js');
    if (state.renderCache.has(9)) throw new Error('page 9 is already rendered');
    const slow = showPage(9);
    const quick = showPage(2);
    await Promise.all([slow, quick]);
    return {
      current: state.currentPage,
      mountedIsPage2: document.querySelector('#pageHost canvas.base') === state.renderCache.get(2)?.canvas,
      page9Rendered: state.renderCache.has(9),
      canvases: document.querySelectorAll('#pageHost canvas').length,
    };
  });
  assert.deepEqual(result, { current: 2, mountedIsPage2: true, page9Rendered: true, canvases: 1 });
  assert.equal((await view(page)).indicator, '2 / 12');
});

// ---- Running inside the host, with a small fake bridge: the host's paths are the static server's
// addresses, its commands answer from them. What is under test is the interface's side: the order
// of the launch queue, the choice between the one-piece and the chunked read, the messages.

function fakeBridge(cfg) {
  const calls = [];
  const listeners = {};
  window.__calls = calls;
  window.__saved = null;
  window.__assetFails = false;
  window.__dialog = { answer: null, fails: false };
  window.__toasts = [];
  window.__emit = (event, payload) => listeners[event]?.({ event, payload });
  const source = (path) => cfg.sources?.[path] ?? path;
  window.__sizeGates = {}; // path → a promise the size answer waits for: a slow read
  const fileSize = async (path) => {
    await window.__sizeGates[path];
    if (cfg.sizes?.[path] != null) return cfg.sizes[path];
    const response = await fetch(source(path), { method: 'HEAD' });
    if (!response.ok) throw new Error(`No such file or directory: ${path}`);
    return Number(response.headers.get('content-length'));
  };
  const whole = async (path) => new Uint8Array(await (await fetch(source(path))).arrayBuffer());
  const later = async () => null;
  window.__LEAFMERE__ = {
    async invoke(command, args = {}) {
      calls.push([command, args]);
      switch (command) {
        case 'load_data': return cfg.data ?? '';
        case 'save_data': window.__saved = JSON.parse(args.content); return null;
        case 'take_launch_pdf':
          // A second launch whose "open-pdf" arrives while boot is still under way.
          if (cfg.openPdfDuringBoot) window.__emit('open-pdf', cfg.openPdfDuringBoot);
          return cfg.launchPath ?? null;
        case 'pdf_file_size': return fileSize(args.path);
        case 'read_pdf_chunk': {
          const all = await whole(args.path);
          const size = await fileSize(args.path); // beyond the real bytes: zeros
          const n = Math.max(0, Math.min(args.len, size - args.offset));
          const piece = new Uint8Array(n);
          piece.set(all.subarray(args.offset, args.offset + n));
          return piece.buffer;
        }
        default: throw new Error(`unknown command ${command}`);
      }
    },
    async listen(event, handler) {
      listeners[event] = handler;
      return () => {};
    },
    path: { convertFileSrc: (path) => (window.__assetFails ? `/no-such-asset${path}` : source(path)) },
    app: { getVersion: async () => '2.8.8', getName: async () => 'leafmere' },
    dialog: {
      async open(options) {
        calls.push(['dialog', options]);
        if (window.__dialog.fails) throw new Error('portal unavailable');
        return window.__dialog.answer;
      },
    },
    opener: { openUrl: later },
    window: new Proxy({}, { get: () => later }),
  };
  // Every toast text, in order: a notice may be replaced before a test looks.
  document.addEventListener('DOMContentLoaded', () => {
    const toast = document.getElementById('toast');
    new MutationObserver(() => window.__toasts.push(toast.textContent))
      .observe(toast, { childList: true, characterData: true, subtree: true });
  });
}

async function hostedPage(cfg = {}) {
  const page = await session.newPage();
  await page.addInitScript(fakeBridge, cfg);
  assert.equal(await openApp(page, session), 'done');
  return page;
}

const calls = (page, command) => page.evaluate((c) => window.__calls.filter(([name]) => name === c)
  .map(([, args]) => args), command);

test('launch paths wait for boot, open in arrival order, and later launches open at once', async () => {
  const page = await hostedPage({
    launchPath: '/fixtures/pages-12.pdf', openPdfDuringBoot: '/fixtures/one-page.pdf',
  });
  // The second launch's document opens first, so the view must be the command-line one's own.
  await waitForDocument(page, 'pages-12.pdf', '1 / 12');
  assert.deepEqual((await calls(page, 'pdf_file_size')).map((a) => a.path),
    ['/fixtures/one-page.pdf', '/fixtures/pages-12.pdf']);
  // Both joined the recent documents, the command-line one in front.
  await page.waitForFunction(() => window.__saved?.recents?.length === 2);
  assert.deepEqual(await page.evaluate(() => window.__saved.recents.map((r) => r.path)),
    ['/fixtures/pages-12.pdf', '/fixtures/one-page.pdf']);

  await markView(page);
  await page.evaluate(() => { window.__emit('open-pdf', ''); window.__emit('open-pdf', '/fixtures/outline.pdf'); });
  await waitForDocument(page, 'outline.pdf');
  assert.equal((await calls(page, 'pdf_file_size')).length, 3);
  assert.deepEqual(pageProblems(page), []);
});

test('of two overlapping openings the document asked for last stays, even when the first is ready later', async () => {
  const page = await hostedPage();
  const outcome = await page.evaluate(async () => {
    const { openPath } = await import('/reader/open/open.js');
    const { state } = await import('/reader/core/state.js');
    let release;
    window.__sizeGates['/fixtures/pages-12.pdf'] = new Promise((resolve) => { release = resolve; });
    const slow = openPath('/fixtures/pages-12.pdf');
    await openPath('/fixtures/one-page.pdf');
    release();
    await slow;
    return { title: document.getElementById('docTitle').textContent, pages: state.pdfDoc.numPages };
  });
  assert.deepEqual(outcome, { title: 'one-page.pdf', pages: 1 });
  assert.equal((await view(page)).indicator, '1 / 1');
  // Once the later one has failed, the earlier one still opens when it is ready.
  const afterFailure = await page.evaluate(async () => {
    const { openPath } = await import('/reader/open/open.js');
    let release;
    window.__sizeGates['/fixtures/outline.pdf'] = new Promise((resolve) => { release = resolve; });
    const slow = openPath('/fixtures/outline.pdf');
    await openPath('/fixtures/gone.pdf');
    release();
    await slow;
    return document.getElementById('docTitle').textContent;
  });
  assert.equal(afterFailure, 'outline.pdf');
  assert.deepEqual(pageProblems(page).filter((p) => !/open path failed|status of 404/.test(p)), []);
});

test('reading by path: one request, the chunked fallback, and the failures', async () => {
  const MAX_INLINE = 64 * MIB;
  const page = await hostedPage({
    data: JSON.stringify({
      progress: {}, settings: {}, migrated: true,
      recents: [{ path: '/fixtures/gone.pdf', name: 'gone.pdf', ts: 1 }],
    }),
    sizes: { '/fixtures/huge.pdf': 600 * MIB, '/fixtures/padded.pdf': MAX_INLINE + 1 },
    sources: { '/fixtures/padded.pdf': '/fixtures/pages-12.pdf' },
  });
  const emit = async (path) => {
    await markView(page);
    await page.evaluate((p) => window.__emit('open-pdf', p), path);
  };

  await emit('/fixtures/pages-12.pdf');
  await waitForDocument(page, 'pages-12.pdf');
  assert.equal((await calls(page, 'read_pdf_chunk')).length, 0, 'read in one request');

  // The asset scheme refuses the file: read in pieces instead, after a warning.
  await page.evaluate(() => { window.__assetFails = true; });
  await emit('/fixtures/outline.pdf');
  await waitForDocument(page, 'outline.pdf');
  assert.ok((await calls(page, 'read_pdf_chunk')).every((a) => a.path === '/fixtures/outline.pdf' && a.offset === 0));
  assert.ok(page.logs.some((l) => l.type === 'warning' && l.text.startsWith('asset fetch failed, fallback to chunked read')));
  const shown = await view(page);

  // A path that cannot be sized: the message names the file, and its recent card goes.
  await emit('/fixtures/gone.pdf');
  await waitForToast(page, 'Cannot open gone.pdf: missing or unreadable');
  await page.waitForFunction(() => window.__saved && !window.__saved.recents.some((r) => r.path === '/fixtures/gone.pdf'));

  // Too large: refused before anything is read.
  await emit('/fixtures/huge.pdf');
  await waitForToast(page, 'Cannot open: exceeds 512MB limit (current 600MB)');
  assert.ok(!(await calls(page, 'read_pdf_chunk')).some((a) => a.path === '/fixtures/huge.pdf'));
  assert.ok(!session.server.requests.some((r) => r.path.includes('huge.pdf')));
  assert.deepEqual(await view(page), shown);

  // One byte over the one-request bound: the notice, then five pieces, the last of one byte.
  await emit('/fixtures/padded.pdf');
  await page.waitForFunction(() => window.__calls.filter(([c, a]) => c === 'read_pdf_chunk' && a.path === '/fixtures/padded.pdf').length === 5);
  assert.deepEqual((await calls(page, 'read_pdf_chunk')).filter((a) => a.path === '/fixtures/padded.pdf')
    .map((a) => [a.offset / MIB, a.len]), [[0, 16 * MIB], [16, 16 * MIB], [32, 16 * MIB], [48, 16 * MIB], [64, 1]]);
  assert.ok((await page.evaluate(() => window.__toasts)).includes('padded.pdf · 64 MB…'));
  // Whatever the engine makes of the trailing zeros, the opening ends in a shown document or a message.
  await page.waitForFunction(() => document.getElementById('docTitle').textContent === 'padded.pdf'
    || document.getElementById('toast').textContent.startsWith('Cannot open'), null, { timeout: 60000 });
  // Once the opening is over (the document joined the recent ones, or failed), the notice of the
  // read no longer stands over its outcome.
  await page.waitForFunction(() => window.__saved?.recents?.some((r) => r.path === '/fixtures/padded.pdf')
    || document.getElementById('toast').textContent.startsWith('Cannot open'), null, { timeout: 60000 });
  const toast = await page.evaluate(() => [document.getElementById('toast').textContent,
    document.getElementById('toast').classList.contains('fade-out')]);
  assert.ok(toast[0] !== 'padded.pdf · 64 MB…' || toast[1], `toast ${JSON.stringify(toast)}`);
});

test('the Open button: the dialog\'s choice opens, a cancel does nothing, a failed dialog falls back to the file chooser', async () => {
  const page = await hostedPage();
  await page.evaluate(() => { window.__dialog.answer = { path: '/fixtures/one-page.pdf' }; });
  await page.click('#btnStartOpen');
  await waitForDocument(page, 'one-page.pdf');
  const [options] = await calls(page, 'dialog');
  assert.deepEqual(options, {
    title: 'Open PDF', filters: [{ name: 'PDF', extensions: ['pdf'] }], multiple: false, directory: false,
  });

  await page.evaluate(() => { window.__dialog.answer = null; });
  // The top bar has slid away over an open document; the button still answers a click.
  await page.evaluate(() => document.getElementById('btnOpen').click());
  await page.waitForFunction(() => window.__calls.filter(([c]) => c === 'dialog').length === 2);
  assert.equal((await calls(page, 'pdf_file_size')).length, 1, 'a cancel opens nothing');

  await page.evaluate(() => { window.__dialog.fails = true; });
  const chooser = page.waitForEvent('filechooser');
  await page.evaluate(() => document.getElementById('btnOpen').click());
  await chooser;
  assert.ok(page.logs.some((l) => l.text.startsWith('native dialog failed, fallback')));
});

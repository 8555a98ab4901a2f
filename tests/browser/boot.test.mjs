// Boot in a plain browser: the start screen, no host, the shared toast and indicator timers,
// the engine's real worker and the development loader.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixture, launch, openApp, pageProblems, waitForConsole } from './harness.mjs';

let session;
before(async () => { session = await launch(); });
after(async () => { await session?.close(); });

const DOC_BUTTONS = ['btnOutline', 'btnJump', 'btnZoomReset', 'btnBookmarks'];

/** The screen's state classes and the document buttons, read in one go. */
const screenState = (page) => page.evaluate((buttons) => ({
  startClosed: document.getElementById('startScreen').classList.contains('closed'),
  topbarHiddenDoc: document.getElementById('topbar').classList.contains('hidden-doc'),
  docTitle: document.getElementById('docTitle').textContent,
  disabled: buttons.filter((id) => document.getElementById(id).disabled),
  versionHidden: document.getElementById('appVersion').hidden,
  recentClosed: document.getElementById('recentBox').classList.contains('closed'),
  toastFaded: document.getElementById('toast').classList.contains('fade-out'),
  lang: document.documentElement.lang,
}), DOC_BUTTONS);

describe('boot in a plain browser', () => {
  test('ends on the start screen with the stored language, without touching the host', async () => {
    const page = await session.newPage();
    // A stored store with a language and recent documents; and a trap that notes every
    // read of the host's bridge name together with the script that read it.
    await page.addInitScript(() => {
      localStorage.setItem('tovaro:store', JSON.stringify({
        progress: {}, recents: [{ path: '/home/u/Guide.pdf', name: 'Guide.pdf', ts: 1 }], settings: { locale: 'fr' }, migrated: true,
      }));
      window.__bridgeReads = [];
      Object.defineProperty(window, '__LEAFMERE__', {
        configurable: true,
        get() { window.__bridgeReads.push(new Error().stack); return undefined; },
      });
    });
    assert.equal(await openApp(page, session), 'done');
    assert.deepEqual(await screenState(page), {
      startClosed: false,
      topbarHiddenDoc: true,
      docTitle: '',
      disabled: DOC_BUTTONS,
      versionHidden: true,
      recentClosed: true, // recent documents never show in a plain browser
      toastFaded: true,
      lang: 'fr',
    });
    // Only the environment module looks for the bridge; nothing tries to reach the host.
    const reads = await page.evaluate(() => window.__bridgeReads);
    for (const stack of reads) assert.match(stack, /\/reader\/core\/env\.js/);
    assert.deepEqual(pageProblems(page), []);
    assert.ok(!page.logs.some((log) => /plain browser|launch pdf failed|getVersion failed/.test(log.text)));
  });

  test('the interface is out of sight until boot has put the language in force, and never without script', async () => {
    const page = await session.newPage();
    // The catalogue answers late: until it does, the markup's own texts must not show.
    let release;
    const held = new Promise((r) => { release = r; });
    await page.route('**/locales/*.json', async (route) => { await held; await route.continue(); });
    await page.goto(session.url('/index.html'));
    await page.waitForFunction(() => document.documentElement.classList.contains('held'));
    const hidden = () => page.evaluate(() => getComputedStyle(document.getElementById('startScreen')).visibility);
    assert.equal(await hidden(), 'hidden');
    // Slower than a launch document's bound: still the markup's texts must not show.
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await hidden(), 'hidden');
    release();
    await page.waitForFunction(() => document.documentElement.dataset.boot);
    assert.equal(await hidden(), 'visible');
    assert.equal(await page.evaluate(() => document.documentElement.className), 'painted');

    // No script at all: nothing holds the interface, and the start screen keeps its fade.
    const bare = await session.newPage();
    await bare.route('**/app.js', (route) => route.abort());
    await bare.goto(session.url('/index.html'), { waitUntil: 'load' });
    assert.deepEqual(await bare.evaluate(() => {
      const cs = getComputedStyle(document.getElementById('startScreen'));
      return [document.documentElement.className, cs.visibility, cs.transitionDuration];
    }), ['', 'visible', '0.3s']);
  });

  test('an unknown stored language falls back to English', async () => {
    const page = await session.newPage();
    await page.addInitScript(() => {
      localStorage.setItem('tovaro:store', JSON.stringify({ settings: { locale: 'xx' }, migrated: true }));
    });
    assert.equal(await openApp(page, session), 'done');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  });
});

describe('toast and page indicator timers', () => {
  test('a later toast replaces the text at once and runs its own full duration; the indicator fades after 2500 ms', async () => {
    const page = await session.newPage();
    await page.clock.install({ time: new Date('2026-01-01T00:00:00Z') });
    assert.equal(await openApp(page, session), 'done');
    await page.clock.pauseAt(new Date('2026-01-01T01:00:00Z'));

    const toast = () => page.evaluate(() => {
      const el = document.getElementById('toast');
      return { text: el.textContent, shown: !el.classList.contains('fade-out') };
    });
    const showToast = (...args) => page.evaluate(async (a) => (await import('/reader/core/toast.js')).showToast(...a), args);

    await showToast('first', 2000);
    await page.clock.runFor(1500);
    await showToast('second'); // default 2600 ms
    assert.deepEqual(await toast(), { text: 'second', shown: true });
    await page.clock.runFor(2599); // well past the first toast's end
    assert.deepEqual(await toast(), { text: 'second', shown: true });
    await page.clock.runFor(1);
    assert.deepEqual(await toast(), { text: 'second', shown: false }); // text stays while it fades

    await showToast('long', 6000);
    await page.clock.runFor(100);
    await showToast('short', 500);
    await page.clock.runFor(500);
    assert.deepEqual(await toast(), { text: 'short', shown: false });

    const indicator = () => page.evaluate(() => {
      const el = document.getElementById('pageIndicator');
      return { text: el.textContent, shown: !el.classList.contains('fade-out') };
    });
    const before = await indicator();
    await page.evaluate(async () => (await import('/reader/view/indicator.js')).showIndicator());
    assert.deepEqual(await indicator(), before, 'no document: the indicator does nothing');

    await page.evaluate(async () => {
      const { state } = await import('/reader/core/state.js');
      state.pdfDoc = { numPages: 1 };
      (await import('/reader/view/indicator.js')).showIndicator();
    });
    assert.deepEqual(await indicator(), { text: '1 / 1', shown: true });
    await page.clock.runFor(2499);
    assert.equal((await indicator()).shown, true);
    await page.clock.runFor(1);
    assert.equal((await indicator()).shown, false);
    assert.deepEqual(pageProblems(page), []);
  });
});

describe('PDF engine', () => {
  test('parses and renders in a real module worker, finding its font data', async () => {
    const page = await session.newPage();
    // The reader starts its worker once the start screen is up, before any document.
    const workerStarted = page.waitForEvent('worker', { predicate: (w) => w.url().endsWith('/vendor/pdfjs/pdf.worker.min.mjs') });
    assert.equal(await openApp(page, session), 'done');
    const result = await page.evaluate(async (url) => {
      const pdfjsLib = await (await import('/reader/pdf/engine.js')).loadEngine();
      const { PDF_OPTIONS } = await import('/reader/core/constants.js');
      const data = new Uint8Array(await (await fetch(url)).arrayBuffer());
      // Without system fonts the worker must fetch Helvetica's data through PDF_OPTIONS' folders.
      const task = pdfjsLib.getDocument({ ...PDF_OPTIONS, data, useSystemFonts: false });
      const doc = await task.promise;
      const pdfPage = await doc.getPage(1);
      const viewport = pdfPage.getViewport({ scale: 0.5 });
      const canvas = document.createElement('canvas');
      canvas.width = Math.ceil(viewport.width);
      canvas.height = Math.ceil(viewport.height);
      await pdfPage.render({ canvas, viewport }).promise;
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let inked = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 128) inked++;
      const pages = doc.numPages;
      await task.destroy();
      return { pages, inked };
    }, fixture('pages-12.pdf'));
    await workerStarted;
    assert.equal(result.pages, 12);
    assert.ok(result.inked > 500, 'the page number is drawn');
    // The folders resolve from the worker too (a relative folder would not).
    const fonts = session.server.requests.filter((r) => r.path.startsWith('/vendor/pdfjs/standard_fonts/'));
    assert.ok(fonts.length > 0 && fonts.every((r) => r.status === 200), JSON.stringify(fonts));
    assert.ok(!page.logs.some((log) => /fake worker/i.test(log.text)));
    assert.deepEqual(pageProblems(page), []);
  });

  test('documents share the worker started at boot, which outlives each one destroyed', async () => {
    const page = await session.newPage();
    const started = [];
    page.on('worker', (w) => started.push(w.url()));
    assert.equal(await openApp(page, session), 'done');
    const pages = await page.evaluate(async (urls) => {
      const { parsePdf } = await import('/reader/pdf/documents.js');
      const read = async (url) => new Uint8Array(await (await fetch(url)).arrayBuffer());
      const first = await parsePdf(await read(urls[0]));
      await first.loadingTask.destroy();
      const second = await parsePdf(await read(urls[1]));
      const rendered = await second.getPage(2);
      return [first.numPages, second.numPages, rendered.pageNumber];
    }, [fixture('pages-12.pdf'), fixture('pages-6.pdf')]);
    assert.deepEqual(pages, [12, 6, 2]);
    assert.equal(started.filter((url) => url.endsWith('/pdf.worker.min.mjs')).length, 1, started.join(' '));
    assert.deepEqual(pageProblems(page), []);
  });
});

describe('development loader', () => {
  test('?file= opens the fetched document under its file name', async () => {
    const page = await session.newPage();
    assert.equal(await openApp(page, session, `?file=${fixture('pages-12.pdf')}`), 'done');
    const screen = await screenState(page);
    assert.equal(screen.startClosed, true);
    assert.equal(screen.topbarHiddenDoc, false);
    assert.equal(screen.docTitle, 'pages-12.pdf');
    assert.deepEqual(screen.disabled, []);
    assert.deepEqual(pageProblems(page), []);
  });

  test('a missing file is logged as "autoload failed" and shows nothing', async () => {
    const page = await session.newPage();
    assert.equal(await openApp(page, session, `?file=${fixture('no-such-file.pdf')}`), 'done');
    await waitForConsole(page, 'autoload failed');
    const screen = await screenState(page);
    assert.equal(screen.startClosed, false);
    assert.equal(screen.toastFaded, true);
  });
});

// Shared harness of the browser tests: a tiny static server on 127.0.0.1 and Debian's
// chromium driven by playwright-core, in plain-browser mode (no host bridge).
//
//   const session = await launch();            // server + browser
//   const page = await session.newPage();      // fresh context: empty storage, own console log
//   await openApp(page, session, '?file=/fixtures/pages-12.pdf');
//   page.logs / page.errors                    // console messages and uncaught page errors
//   await waitForSettledView(page, { indicator: '12 / 12' })   // no turn, display or re-fit pending
//   await session.close();
//
// The server maps "/" to ui/ and "/fixtures/" to tests/fixtures/out/. PDF.js under
// /vendor/pdfjs/ comes from ui/vendor/pdfjs/ (copied by the build) or, before any build,
// straight from node_modules/pdfjs-dist.
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { dirname, extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { makeFixtures } from '../fixtures/make-fixtures.mjs';

export const REPO = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const UI_ROOT = join(REPO, 'ui');
export const FIXTURES_ROOT = join(REPO, 'tests', 'fixtures', 'out');
const PDFJS_PACKAGE = join(REPO, 'node_modules', 'pdfjs-dist');

export const CHROMIUM = '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run',
];

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.pdf': 'application/pdf',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

/** The file under root for a URL path, or null when the path climbs out of root. */
function within(root, urlPath) {
  const file = normalize(join(root, urlPath));
  return file === root || file.startsWith(root + sep) ? file : null;
}

/** Candidate files for a request path, in order of preference. */
function candidates(pathname, { uiRoot, fixturesRoot }) {
  if (pathname.startsWith('/fixtures/')) return [within(fixturesRoot, pathname.slice('/fixtures'.length))];
  const found = [within(uiRoot, pathname === '/' ? '/index.html' : pathname)];
  if (pathname.startsWith('/vendor/pdfjs/')) {
    const rest = pathname.slice('/vendor/pdfjs'.length);
    const fromBuild = /^\/pdf(\.worker)?\.min\.mjs$/.test(rest);
    found.push(within(fromBuild ? join(PDFJS_PACKAGE, 'legacy', 'build') : PDFJS_PACKAGE, rest));
  }
  return found;
}

async function regularFile(file) {
  if (!file) return null;
  try {
    const info = await stat(file);
    return info.isFile() ? info : null;
  } catch {
    return null;
  }
}

/**
 * Starts the static server on a free port of 127.0.0.1. Answers { origin, requests, close() };
 * `requests` holds { path, status } of every answered request, so a test can tell what the
 * page fetched and what was missing.
 */
export async function startServer({ uiRoot = UI_ROOT, fixturesRoot = FIXTURES_ROOT } = {}) {
  const requests = [];
  const server = createServer(async (req, res) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    res.on('finish', () => requests.push({ path: pathname, status: res.statusCode }));
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    if (pathname === '/favicon.ico') {
      res.writeHead(204).end();
      return;
    }
    for (const file of candidates(pathname, { uiRoot, fixturesRoot })) {
      const info = await regularFile(file);
      if (!info) continue;
      res.writeHead(200, {
        'Content-Type': CONTENT_TYPES[extname(file).toLowerCase()] ?? 'application/octet-stream',
        'Content-Length': info.size,
        'Cache-Control': 'no-store',
      });
      if (req.method === 'HEAD') res.end();
      else createReadStream(file).pipe(res);
      return;
    }
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end(`not found: ${pathname}`);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}

/**
 * Headless chromium under Playwright grants the page full screen without any user gesture (its
 * navigations count as one). Pages here get a stricter rule than a desktop browser's: full
 * screen only from within the handler of a real key press or click. F and R get it; an
 * opening's own request, made later, is refused, so it cannot land at a random point of a test
 * just because a key was pressed in the seconds before.
 */
function fullscreenNeedsActivation() {
  const request = Element.prototype.requestFullscreen;
  if (typeof request !== 'function') return;
  const INPUT = new Set(['keydown', 'keyup', 'mousedown', 'mouseup', 'pointerdown', 'pointerup', 'click']);
  Element.prototype.requestFullscreen = function requestFullscreen(...args) {
    // window.event is the event whose listener is running, and nothing between events.
    const event = window.event;
    if (!event?.isTrusted || !INPUT.has(event.type)) {
      return Promise.reject(new TypeError('Permissions check failed'));
    }
    return request.apply(this, args);
  };
}

/**
 * Stamps every canvas put into the page host with the render generation, zoom and rotation in
 * force at that moment (window.__viewStamps), so that waitForSettledView can tell a view drawn
 * for the present layout from one that a re-fit, a zoom or a rotation is about to replace. The
 * reader's state module is taken once the document has parsed, long before any first view.
 */
function stampViewMounts() {
  const stamps = new WeakMap();
  window.__viewStamps = stamps;
  document.addEventListener('DOMContentLoaded', () => {
    const host = document.getElementById('pageHost');
    if (!host) return;
    let state = null;
    import('/reader/core/state.js').then((m) => { state = m.state; }, () => {});
    const stamp = (node) => {
      for (const canvas of node.tagName === 'CANVAS' ? [node] : node.querySelectorAll?.('canvas') ?? []) {
        stamps.set(canvas, { seq: state.renderSeq, zoom: state.userZoom, rotation: state.rotation });
      }
    };
    new MutationObserver((records) => {
      if (!state) return;
      for (const record of records) record.addedNodes.forEach(stamp);
    }).observe(host, { childList: true, subtree: true });
  }, { once: true });
}

/**
 * Starts the server and chromium. Playwright gives every launch a fresh, throw-away
 * user-data-dir, and every newPage() its own context, so no storage leaks between tests.
 */
export async function launch({ server: serverOptions, launchOptions } = {}) {
  await makeFixtures({ log: () => {} });
  const server = await startServer(serverOptions);
  let browser;
  try {
    browser = await chromium.launch({
      executablePath: CHROMIUM,
      headless: true,
      args: CHROMIUM_ARGS,
      ...launchOptions,
    });
  } catch (err) {
    await server.close();
    throw err;
  }
  const contexts = new Set();
  return {
    browser,
    server,
    origin: server.origin,
    /** An absolute address on the server for a path such as "/index.html?file=…". */
    url: (path) => new URL(path, server.origin).href,
    /**
     * A page in a fresh context (contextOptions go to browser.newContext: viewport,
     * deviceScaleFactor, locale…). page.logs holds { type, text } of every console message,
     * page.errors every uncaught error.
     */
    async newPage(contextOptions = {}) {
      const context = await browser.newContext({ viewport: { width: 1100, height: 800 }, ...contextOptions });
      contexts.add(context);
      await context.addInitScript(fullscreenNeedsActivation);
      await context.addInitScript(stampViewMounts);
      const page = await context.newPage();
      page.logs = [];
      page.errors = [];
      page.on('console', (msg) => page.logs.push({ type: msg.type(), text: msg.text() }));
      page.on('pageerror', (err) => page.errors.push(err));
      return page;
    },
    async close() {
      for (const context of contexts) await context.close().catch(() => {});
      await browser.close().catch(() => {});
      await server.close();
    },
  };
}

/**
 * Loads the interface (with an optional query such as "?file=/fixtures/one-page.pdf") and
 * waits until its boot sequence has ended. Answers "done" or "failed".
 */
export async function openApp(page, session, query = '') {
  await page.goto(session.url(`/index.html${query}`));
  await page.waitForFunction(() => document.documentElement.dataset.boot, null, { timeout: 20000 });
  return page.evaluate(() => document.documentElement.dataset.boot);
}

/** Waits for a console message whose text matches pattern (a RegExp or a substring). */
export async function waitForConsole(page, pattern, { timeout = 10000 } = {}) {
  const matches = (text) => (pattern instanceof RegExp ? pattern.test(text) : text.includes(pattern));
  const seen = page.logs.find((log) => matches(log.text));
  if (seen) return seen;
  const msg = await page.waitForEvent('console', { predicate: (m) => matches(m.text()), timeout });
  return { type: msg.type(), text: msg.text() };
}

/**
 * Runs in the page: installs window.__settle.why(wanted), which tells in a few words why the
 * reader's view has not settled yet, and answers '' once it has.
 */
async function installSettleProbe() {
  if (window.__settle) return;
  const [{ state }, { visiblePages }, { indicatorText }, { queuedTurn }, { refitDue }] = await Promise.all([
    import('/reader/core/state.js'), import('/reader/spread/spread.js'), import('/reader/view/indicator.js'),
    import('/reader/turn/turn.js'), import('/reader/refit.js'),
  ]);
  const why = (wanted) => {
    const host = document.getElementById('pageHost');
    if (state.animating || queuedTurn()) return 'a turn runs or waits';
    if (refitDue()) return 'a re-fit is due';
    const canvases = [...host.querySelectorAll('canvas')];
    if (!state.pdfDoc) {
      if (canvases.length) return 'pages shown without a document';
      return wanted === null ? '' : 'no document';
    }
    // A direct display sets the page at once, and the indicator only once its view is up.
    const view = indicatorText(visiblePages(), state.pdfDoc.numPages);
    const shown = document.getElementById('pageIndicator').textContent;
    if (shown !== view) return `the indicator reads "${shown}", the view to come is "${view}"`;
    if (wanted !== null && shown !== wanted) return `the indicator reads "${shown}", not "${wanted}"`;
    if (canvases.length !== 1) return `${canvases.length} canvases in the page host`;
    const [canvas] = canvases;
    if (!canvas.classList.contains('base') || canvas.classList.contains('turn-active')) {
      return `the canvas shown is "${canvas.className}"`;
    }
    const inWrap = canvas.parentElement !== host;
    const dressed = inWrap || /\bpart-/.test(host.className);
    if (state.partZoom ? !(inWrap && host.classList.contains(`part-${state.partZoom}`)) : dressed) {
      return `zone ${state.partZoom} in force, the page host "${host.className}"`;
    }
    const stamp = window.__viewStamps?.get(canvas);
    if (!stamp) return 'the canvas shown was mounted before the reader state could be read';
    if (stamp.seq !== state.renderSeq) return `shown from render generation ${stamp.seq}, now ${state.renderSeq}`;
    if (stamp.zoom !== state.userZoom) return `shown at zoom ${stamp.zoom}, now ${state.userZoom}`;
    if (stamp.rotation !== state.rotation) return `shown at rotation ${stamp.rotation}, now ${state.rotation}`;
    return '';
  };
  window.__settle = { why };
}

/**
 * Waits until the reader's view has settled: no turn runs or waits, no re-fit is due, the page
 * indicator names the view `currentPage` stands for (so a Home, End or jump still rendering is
 * not taken for the page it replaces), and the page host holds that one view at rest (the
 * zone's band when a zone is in force), drawn for the present render generation, zoom and
 * rotation. With `indicator`, also until the indicator reads that text. Without a document:
 * until the host is empty. On timeout the error says what was still moving.
 */
export async function waitForSettledView(page, { indicator = null, timeout = 30000 } = {}) {
  await page.evaluate(installSettleProbe);
  try {
    await page.waitForFunction((wanted) => window.__settle.why(wanted) === '', indicator, { timeout });
  } catch (err) {
    const why = await page.evaluate((wanted) => window.__settle?.why(wanted), indicator).catch(() => null);
    throw new Error(`the view did not settle${why ? `: ${why}` : ''} (${err.message.split('\n')[0]})`);
  }
}

/** The console messages of type error, and the uncaught errors, as texts. */
export function pageProblems(page) {
  return [
    ...page.logs.filter((log) => log.type === 'error').map((log) => `console: ${log.text}`),
    ...page.errors.map((err) => `pageerror: ${err.message}`),
  ];
}

/** The server path of a generated fixture. */
export const fixture = (name) => `/fixtures/${name}`;

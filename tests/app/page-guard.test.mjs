// What a script that got into the page can no longer do, in the real window: reach an outside
// server (the content policy), leave the interface or hand addresses to other programs without
// the user (the navigation policy and the opener), or hold the host up with a huge message. The
// "outside" is a server on the loopback address that counts every connection made to it; the
// desktop's default programs for web and mail addresses are a script that writes down what it
// is given.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, join, relative } from 'node:path';
import { REPO, startDesktop, waitFor } from './harness.mjs';
import { launchDriven, PAGE_DRIVER_BIN } from './page-driver.mjs';
import { registerUrlHandler } from './url-handler.mjs';
import { SUPPORT_URL } from '../../ui/addresses.js';
import { writePaddedPdf, writeSparsePdf } from '../fixtures/padded-pdf.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const FIXTURES = join(REPO, 'tests', 'fixtures', 'out');
const POLICY_MESSAGE = /CONSOLE \w+ .*(Refused to|Content Security Policy)/;

/** A server on 127.0.0.1 that answers anything and counts the connections made to it. */
async function startOutside(t) {
  const server = createServer((req, res) => res.end(req.url.endsWith('.js') ? 'window.outsideRan = true;' : 'outside'));
  let connections = 0;
  server.on('connection', () => (connections += 1));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => new Promise((resolve) => {
    server.closeAllConnections();
    server.close(resolve);
  }));
  return { origin: `http://127.0.0.1:${server.address().port}`, connections: () => connections };
}

function filesUnder(dir) {
  if (!existsSync(dir)) return [];
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => !entry.isDirectory())
    .map((entry) => relative(dir, join(entry.parentPath ?? entry.path, entry.name)));
}

test('the content policy keeps the page from the outside; the interface itself is not blocked', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const outside = await startOutside(t);
  const opened = registerUrlHandler(desk);
  // An outline, so opening also builds the outline panel's list.
  const app = launchDriven(desk, [join(FIXTURES, 'outline.pdf')]);
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.thumb, { timeout: 60000, what: 'the document opened with its thumbnail' });
  assert.deepEqual(app.lines.filter((l) => POLICY_MESSAGE.test(l.text)), [], 'nothing of the interface is blocked');

  const answers = await app.evaluate(`
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective));
    const settle = (element, parent) => new Promise((resolve) => {
      element.onload = () => resolve('loaded');
      element.onerror = () => resolve('blocked');
      parent.append(element);
    });
    const outside = ${JSON.stringify(outside.origin)};
    const fetched = await fetch(outside + '/data').then(() => 'loaded', () => 'blocked');
    const posted = await fetch(outside + '/post', { method: 'POST', body: 'history' }).then(() => 'loaded', () => 'blocked');
    const script = await settle(Object.assign(document.createElement('script'), { src: outside + '/remote.js' }), document.head);
    const image = await settle(Object.assign(new Image(), { src: outside + '/pixel.png' }), document.body);
    const socket = await new Promise((resolve) => {
      try {
        const ws = new WebSocket(outside.replace('http', 'ws') + '/socket');
        ws.onopen = () => resolve('open');
        ws.onerror = () => resolve('blocked');
      } catch {
        resolve('blocked');
      }
    });
    const frame = document.createElement('iframe');
    frame.src = outside + '/frame';
    document.body.append(frame);
    while (!violations.includes('frame-src')) await new Promise((r) => setTimeout(r, 50));
    frame.remove();
    return { fetched, posted, script, image, socket, ran: window.outsideRan === true, violations: [...new Set(violations)].sort() };
  `);
  const { violations, ...outcomes } = answers;
  assert.deepEqual(outcomes, { fetched: 'blocked', posted: 'blocked', script: 'blocked', image: 'blocked', socket: 'blocked', ran: false });
  for (const directive of ['connect-src', 'img-src', 'frame-src']) assert.ok(violations.includes(directive), `${directive} in ${violations}`);
  assert.ok(violations.some((d) => d.startsWith('script-src')), `a script directive in ${violations}`);
  const messages = app.lines.filter((l) => POLICY_MESSAGE.test(l.text)).map((l) => l.text).join('\n');
  for (const path of ['/data', '/post', '/remote.js', '/pixel.png', '/socket', '/frame']) {
    assert.match(messages, new RegExp(`//${outside.origin.slice(7)}${path} `), `the console names the blocked ${path}`);
  }
  assert.equal(outside.connections(), 0, 'no connection reached the outside server');
  assert.deepEqual(opened(), [], 'the frame was not handed to the browser');
});

test('script cannot navigate away, blank the page or hand addresses over in a burst', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const outside = await startOutside(t);
  const opened = registerUrlHandler(desk);
  const app = launchDriven(desk);
  await app.waitForConsole(BOOT_DONE);

  // The driver's script counts as the user's input for a moment (as a click would); past that,
  // what the page does is its own.
  const later = (body) => app.evaluate(`await new Promise((r) => setTimeout(r, 1500)); ${body}; return true;`);
  await later(`location.href = ${JSON.stringify(outside.origin)} + '/away'`);
  await app.waitForConsole(new RegExp(`not handing over ${outside.origin}/away: the user did not start it`));
  await later(`window.open(${JSON.stringify(outside.origin)} + '/popup')`);
  await later(`location.href = 'about:blank'`);
  const still = await app.evaluate(`
    await new Promise((r) => setTimeout(r, 1000));
    return [location.href, document.querySelector('#startScreen') !== null, typeof window.__LEAFMERE__];
  `);
  assert.deepEqual(still, ['app://main/index.html', true, 'object'], 'the interface is where it was');
  assert.equal(app.lines.filter((l) => BOOT_DONE.test(l.text)).length, 1, 'the interface never loaded again');
  assert.equal(outside.connections(), 0);
  assert.deepEqual(opened(), []);

  // The opener: nothing without a press of the user's in the window, whatever the page calls.
  const unasked = await app.evaluate(`return __LEAFMERE__.opener.openUrl(${JSON.stringify(SUPPORT_URL)}).then(() => 'opened', String);`);
  assert.equal(unasked, 'opener: an address is handed over only right after a key or button press in the window');
  // With a press (a key the reader leaves alone): one hand-off per press, a mail address
  // without its extra fields.
  await app.evaluate(`
    window.openerAnswers = [];
    const open = (url) => __LEAFMERE__.opener.openUrl(url).then(() => 'opened', (e) => String(e));
    window.addEventListener('keydown', async (e) => {
      if (e.key !== 'F9') return;
      const first = await open('mailto:a@b.test?attach=/etc/passwd&subject=hi');
      window.openerAnswers.push(first, await open(${JSON.stringify(SUPPORT_URL)}));
    });
    return 1;
  `);
  await desk.key('F9');
  await waitFor(async () => (await app.evaluate('return window.openerAnswers.length;')) === 2, { what: 'two opener answers' });
  assert.deepEqual(await app.evaluate('return window.openerAnswers;'), [
    'opened',
    'opener: an address is handed over only right after a key or button press in the window',
  ]);
  await waitFor(() => opened().length === 1, { what: 'one hand-off' });
  assert.deepEqual(opened(), ['mailto:a@b.test?subject=hi']);

  // A message above the bridge's bound is refused before it is read; the next is answered.
  const bridge = await app.evaluate(`
    const big = JSON.stringify({ op: 'app:version', label: 'main', args: { pad: 'x'.repeat(9 << 20) } });
    const refused = JSON.parse(await window.webkit.messageHandlers.leafmere.postMessage(big));
    return { refused, next: await __LEAFMERE__.app.getVersion() };
  `);
  assert.deepEqual(bridge, { refused: { ok: false, error: 'bridge: message too large (over 8388608 bytes)' }, next: '2.8.8' });

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

test('asset responses cost the host at most the one-request size each, one after another; documents of any size still open', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  // The reader without its byte extension, so the page's reads all travel the host's schemes.
  const lonely = join(desk.root, 'bin', 'leafmere_page_driver');
  mkdirSync(join(desk.root, 'bin'));
  copyFileSync(PAGE_DRIVER_BIN, lonely);
  const MIB = 1048576;
  const large = join(desk.root, 'seventy.pdf');
  writePaddedPdf(large, 70 * MIB, { fill: 'spaces' });
  const largest = join(desk.root, 'sixty-four.pdf');
  const largestSize = writePaddedPdf(largest, 64 * MIB, { fill: 'spaces' });
  const huge = writeSparsePdf(join(desk.root, 'huge.pdf'), 1024 * MIB);

  const app = launchDriven(desk, [large], { bin: lonely });
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.path === large, { timeout: 60000, what: 'the 70 MiB PDF opened in pieces' });

  // Two requests for a 1 GB file that the page never reads: WebKit would pull a served file to
  // its end into the host whatever the page does, so it is refused at once.
  const kb = (field) => Number(new RegExp(`${field}:\\s+(\\d+)`).exec(readFileSync(`/proc/${app.pid}/status`, 'utf8'))[1]);
  writeFileSync(`/proc/${app.pid}/clear_refs`, '5');
  const before = kb('VmRSS');
  const unread = await app.evaluate(`
    const url = __LEAFMERE__.path.convertFileSrc(${JSON.stringify(huge)});
    window.heldResponses = await Promise.all([fetch(url), fetch(url)]);
    await new Promise((r) => setTimeout(r, 2000));
    return window.heldResponses.map((r) => r.status);
  `);
  assert.deepEqual(unread, [403, 403]);
  const rise = (kb('VmHWM') - before) / 1024;
  assert.ok(rise < 32, `the host's peak rose by ${rise.toFixed(0)} MiB`);
  const refusal = await app.evaluate(`return (await fetch(__LEAFMERE__.path.convertFileSrc(${JSON.stringify(huge)}))).text();`);
  assert.equal(refusal, `asset too large for one response (over ${64 * MIB} bytes): ${huge}`);

  // Four unread requests of the largest size served: each waits until the bytes of the ones
  // before it have left the host for the web process, so the host holds about one at a time.
  writeFileSync(`/proc/${app.pid}/clear_refs`, '5');
  const base = kb('VmRSS');
  const served = await app.evaluate(`
    const url = __LEAFMERE__.path.convertFileSrc(${JSON.stringify(largest)});
    window.heldResponses = await Promise.all([0, 1, 2, 3].map(() => fetch(url)));
    await new Promise((r) => setTimeout(r, 3000));
    return window.heldResponses.map((r) => r.status);
  `, { timeout: 180000 });
  assert.deepEqual(served, [200, 200, 200, 200]);
  const held = (kb('VmHWM') - base) / 1024;
  assert.ok(held < 160, `the host's peak rose by ${held.toFixed(0)} MiB for four 64 MiB responses`);
  await app.evaluate(`window.heldResponses = null; return 1;`);

  // A document of exactly the one-request size is still read in one asset request.
  const read = await app.evaluate(`
    const { loadPdfBytes } = await import('app://main/reader/pdf/bytes.js');
    const bytes = await loadPdfBytes(${JSON.stringify(largest)}, ${largestSize});
    return { length: bytes.length, route: __LEAFMERE__.bytes.route() };
  `);
  assert.deepEqual(read, { length: largestSize, route: 'scheme' });
  assert.deepEqual(app.consoleMessages().filter((m) => m.level === 'ERROR' || /fallback/i.test(m.text)), []);

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

test('the reader writes data.json and nothing else', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const before = new Set(filesUnder(desk.home));
  const app = desk.launch([join(FIXTURES, 'pages-6.pdf')]);
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.thumb, { timeout: 60000, what: 'the document opened and saved' });
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);

  const written = filesUnder(desk.home).filter((f) => !before.has(f));
  const ours = written.filter((f) => /com\.tovaro\.app|leafmere|webkit/i.test(f));
  assert.deepEqual(ours, ['.local/share/com.tovaro.app/data.json'], `written: ${written.join(', ')}`);
  // What WebKit kept for itself lay in a folder of the run, which went with it.
  assert.deepEqual(readdirSync(join(desk.root, 'runtime')).filter((n) => n.startsWith('leafmere-webview')), []);
  // The reading history is the user's alone.
  assert.equal(statSync(desk.dataFile).mode & 0o777, 0o600);
  assert.equal(statSync(dirname(desk.dataFile)).mode & 0o777, 0o700);
});

// Probes of what a script that got into the page can make the reader do, in the real window
// (the app tests' harness and page driver), each measured on the executable at
// $LEAFMERE_BIN / $LEAFMERE_PAGE_DRIVER_BIN (default build/): outside requests, navigations and
// hand-offs, the host's peak memory under large byte requests, a large bridge message, and the
// data file. "Outside" is a loopback server. Prints one Markdown table row per probe.
//
//   node bench/page-guard-probes.mjs [label] [--saves-and-routes]
// With --saves-and-routes only the rows of files, routes and the opener run: a link named x.pdf,
// large messages, concurrent whole-file reads, the opener called by script, killed runs' folders,
// save_data of white space, a 5,000-level outline and a full data folder.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join, relative } from 'node:path';
import { REPO, startDesktop, waitFor } from '../tests/app/harness.mjs';
import { launchDriven, webProcessOf } from '../tests/app/page-driver.mjs';
import { registerUrlHandler } from '../tests/app/url-handler.mjs';
import { writePaddedPdf, writeSparsePdf } from '../tests/fixtures/padded-pdf.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const label = process.argv[2] ?? 'build';
const rows = [];
const row = (probe, result) => {
  rows.push(`| ${probe} | ${result} |`);
  console.error(`${probe}: ${result}`);
};

const status = (pid, field) => Number(new RegExp(`${field}:\\s+(\\d+)`).exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
const mb = (kb) => `${Math.round(kb / 1024)} MB`;
// Everything the process read through read(2) and its kin, files and sockets alike.
const bytesRead = (pid) => Number(/rchar:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/io`, 'utf8'))[1]);
const resetPeak = (pid) => writeFileSync(`/proc/${pid}/clear_refs`, '5');

async function outside() {
  let connections = 0;
  const server = createServer((req, res) => res.end(req.url.endsWith('.js') ? 'window.outsideRan = typeof window.__LEAFMERE__;' : 'outside'));
  server.on('connection', () => (connections += 1));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, connections: () => connections, close: () => { server.closeAllConnections(); server.close(); } };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function pageProbes() {
  const desk = await startDesktop();
  const out = await outside();
  const opened = registerUrlHandler(desk);
  try {
    const app = launchDriven(desk);
    await app.waitForConsole(BOOT_DONE);
    const pid = app.child.pid;
    const r = await app.evaluate(`
      const o = ${JSON.stringify(out.origin)};
      const settle = (el, parent) => new Promise((resolve) => { el.onload = () => resolve('loaded'); el.onerror = () => resolve('blocked'); parent.append(el); setTimeout(() => resolve('no answer'), 3000); });
      const fetched = await fetch(o + '/data').then(() => 'loaded', () => 'blocked');
      const posted = await fetch(o + '/post', { method: 'POST', body: 'x' }).then(() => 'loaded', () => 'blocked');
      const script = await settle(Object.assign(document.createElement('script'), { src: o + '/remote.js' }), document.head);
      const image = await settle(Object.assign(new Image(), { src: o + '/p.png' }), document.body);
      const socket = await new Promise((resolve) => { try { const ws = new WebSocket(o.replace('http', 'ws') + '/s'); ws.onopen = () => resolve('open'); ws.onerror = () => resolve('blocked'); } catch { resolve('blocked'); } });
      return { fetched, posted, script: script + (window.outsideRan ? ' (ran; bridge ' + window.outsideRan + ')' : ''), image, socket };
    `);
    row('outside fetch / POST', `${r.fetched} / ${r.posted}`);
    row('remote <script src=http://…>', r.script);
    row('outside image / WebSocket', `${r.image} / ${r.socket}`);
    row('connections reaching the outside server', String(out.connections()));

    let before = opened().length;
    await app.evaluate(`const f = document.createElement('iframe'); f.src = ${JSON.stringify(out.origin)} + '/frame'; document.body.append(f); await new Promise((r) => setTimeout(r, 2500)); f.remove(); return 1;`);
    await sleep(1500);
    row('<iframe src=http://…> handed to the browser', opened().slice(before).some((u) => u.includes('/frame')) ? 'yes' : 'no');

    before = opened().length;
    // The driver's script counts as the user's input for a moment; the navigation comes later.
    await app.evaluate(`setTimeout(() => { location.href = ${JSON.stringify(out.origin)} + '/away'; }, 1500); await new Promise((r) => setTimeout(r, 4000)); return 1;`);
    await sleep(1500);
    row('script-set location.href = http://… handed over', opened().slice(before).some((u) => u.includes('/away')) ? 'yes' : 'no');

    before = opened().length;
    const burst = await app.evaluate(`
      const all = await Promise.all(Array.from({ length: 16 }, (_, i) => __LEAFMERE__.opener.openUrl('https://www.buymeacoffee.com/leafmere?n=' + i).then(() => 'ok', String)));
      return all.filter((a) => a === 'ok').length;
    `);
    await sleep(3000);
    row('16 opener calls at once: accepted / programs started', `${burst} / ${opened().length - before}`);

    await sleep(1200);
    before = opened().length;
    await app.evaluate(`return __LEAFMERE__.opener.openUrl('mailto:a@b.test?attach=/etc/passwd').then(() => 'ok', String);`);
    await waitFor(() => opened().length > before, { timeout: 10000 }).catch(() => {});
    row('mailto:a@b.test?attach=/etc/passwd reaches the mail program as', '`' + (opened().slice(before)[0] ?? 'nothing') + '`');

    // 16 MB read_pdf_bytes.
    const pdf16 = join(desk.root, 'sixteen.pdf');
    writePaddedPdf(pdf16, 16 * 1024 * 1024);
    resetPeak(pid);
    const base = status(pid, 'VmRSS');
    const bytes = await app.evaluate(`
      const t0 = performance.now();
      const answer = await __LEAFMERE__.invoke('read_pdf_bytes', { path: ${JSON.stringify(pdf16)} }).then((v) => v.length, String);
      return { answer, ms: Math.round(performance.now() - t0) };
    `, { timeout: 120000 });
    row('read_pdf_bytes of a 16 MB file: host peak (from RSS) / time', `${mb(status(pid, 'VmHWM'))} (from ${mb(base)}) / ${bytes.ms} ms, answer ${bytes.answer}`);

    // 40 concurrent 32 MiB chunks through the app scheme.
    const pdf40 = writeSparsePdf(join(desk.root, 'forty.pdf'), 40 * 1024 * 1024);
    resetPeak(pid);
    const chunks = await app.evaluate(`
      const one = () => fetch('app://main/__bridge/read_pdf_chunk', { method: 'POST', body: JSON.stringify({ path: ${JSON.stringify(pdf40)}, offset: 0, len: 33554432 }) })
        // The body is let go unread: a response held unread keeps its bytes counted as in flight.
        .then(async (r) => { if (!r.ok) return r.status + ' ' + await r.text(); await r.body.cancel(); return 'ok'; }, String);
      const all = await Promise.all(Array.from({ length: 40 }, one));
      const counts = {};
      for (const a of all) counts[a] = (counts[a] ?? 0) + 1;
      return counts;
    `, { timeout: 300000 }).catch((e) => e.message);
    row('40 concurrent 32 MiB chunk requests (app scheme): host peak / answers', `${mb(status(pid, 'VmHWM'))} / ${JSON.stringify(chunks)}`);

    // A 50 MB message.
    const big = await app.evaluate(`
      const text = JSON.stringify({ op: 'app:version', label: 'main', args: { pad: 'x'.repeat(50 * 1000 * 1000) } });
      const t0 = performance.now();
      const answer = await window.webkit.messageHandlers.leafmere.postMessage(text);
      const ms = Math.round(performance.now() - t0);
      return { ms, answer: JSON.parse(answer), next: await __LEAFMERE__.app.getVersion() };
    `, { timeout: 120000 }).catch((e) => ({ ms: '?', answer: e.message, next: '?' }));
    row('a 50 MB bridge message: answered in / answer / next message', `${big.ms} ms / ${JSON.stringify(big.answer)} / ${big.next}`);

    // Navigating the main frame to about:blank.
    await app.evaluate(`setTimeout(() => { location.href = 'about:blank'; }, 1500); return 1;`).catch(() => {});
    await sleep(1500);
    await sleep(2500);
    const blank = await app.evaluate(`return location.href;`, { timeout: 20000 }).catch((e) => 'no answer: ' + e.message);
    row('main frame to about:blank: the page is then at', '`' + blank + '`');

    await desk.closeWindow();
    await app.waitForExit().catch(() => {});
  } finally {
    out.close();
    await desk.stop();
  }
}

/**
 * Two asset requests that the page never reads: for a 1 GB file, and for a file of the largest
 * size the interface asks for in one request (64 MiB). Each in a reader of its own, so what
 * one leaves in flight does not weigh on the next or on the other probes.
 */
async function assetProbes() {
  for (const [name, size] of [['a 1 GB file', 1024 * 1024 * 1024], ['a 64 MiB file', 64 * 1024 * 1024]]) {
    const desk = await startDesktop();
    try {
      const app = launchDriven(desk);
      await app.waitForConsole(BOOT_DONE);
      const pid = app.child.pid;
      const web = webProcessOf(pid);
      const pdf = writeSparsePdf(join(desk.root, 'unread.pdf'), size);
      resetPeak(pid);
      if (web) resetPeak(web);
      const base = status(pid, 'VmRSS');
      const read0 = bytesRead(pid);
      const heldAnswer = await app.evaluate(`
        window.__held = [];
        const url = __LEAFMERE__.path.convertFileSrc(${JSON.stringify(pdf)});
        const statuses = [];
        for (let i = 0; i < 2; i++) fetch(url).then((r) => (window.__held.push(r), statuses.push(r.status)), (e) => statuses.push(String(e)));
        await new Promise((r) => setTimeout(r, 8000));
        return 'statuses within 8 s: ' + (statuses.join(', ') || 'none');
      `, { timeout: 120000 }).catch(() => 'the page gave no answer within 120 s');
      // WebKit goes on pulling a served file out of the host after the page stopped looking:
      // the peak is taken once the host has read less than 1 MiB in two seconds.
      for (let last = -Infinity, t0 = Date.now(); bytesRead(pid) - last > 1048576 && Date.now() - t0 < 180000; ) {
        last = bytesRead(pid);
        await sleep(2000);
      }
      row(`two unread asset requests for ${name}: host peak (from RSS) / web process peak / read by the host`,
        `${mb(status(pid, 'VmHWM'))} (from ${mb(base)}) / ${web ? mb(status(web, 'VmHWM')) : '?'} / ${mb((bytesRead(pid) - read0) / 1024)} (${heldAnswer})`);
      await app.stop?.();
    } finally {
      await desk.stop();
    }
  }
}

async function dataProbes() {
  const desk = await startDesktop();
  try {
    const app = launchDriven(desk, [join(REPO, 'tests', 'fixtures', 'out', 'pages-6.pdf')]);
    await app.waitForConsole(BOOT_DONE);
    await waitFor(() => desk.readDataJson()?.recents?.[0]?.thumb, { timeout: 60000 });
    const mode = (p) => (statSync(p).mode & 0o777).toString(8).padStart(4, '0');
    row('data.json / its folder mode', `${mode(desk.dataFile)} / ${mode(join(desk.dataFile, '..'))}`);
    const answer = await app.evaluate(`return __LEAFMERE__.invoke('save_data', { content: 'not json' }).then(() => 'accepted', String);`);
    const copies = readdirSync(join(desk.dataFile, '..')).filter((n) => n.includes('corrupt'));
    await app.evaluate(`return __LEAFMERE__.invoke('save_data', { content: '{}' }).then(() => 'accepted', String);`);
    const copies2 = readdirSync(join(desk.dataFile, '..')).filter((n) => n.includes('corrupt'));
    row('save_data("not json"): answer / .corrupt copies after a following save', `${answer} / ${copies2.length}`);
    await desk.closeWindow();
    await app.waitForExit();
    const written = [];
    const walk = (dir) => {
      if (!existsSync(dir)) return;
      for (const e of readdirSync(dir, { withFileTypes: true })) {
        const p = join(dir, e.name);
        if (e.isDirectory()) walk(p);
        else written.push(relative(desk.home, p));
      }
    };
    walk(desk.home);
    const ours = written.filter((f) => /com\.tovaro\.app/.test(f));
    const folders = [...new Set(ours.map((f) => f.split('/').slice(0, 4).join('/')))];
    row('files under com.tovaro.app folders after a session', `${ours.length} (${folders.join(', ')})`);
    copies.length; // eslint quiet

    // A FIFO at data.json.
    execFileSync('rm', ['-rf', join(desk.dataFile, '..')]);
    mkdirSync(join(desk.dataFile, '..'), { recursive: true });
    execFileSync('mkfifo', [desk.dataFile]);
    const app2 = launchDriven(desk);
    const booted = await app2.waitForConsole(BOOT_DONE, { timeout: 20000 }).then(() => 'boots', () => 'no boot within 20 s (host stuck in open)');
    let save = 'not asked';
    if (booted === 'boots') save = await app2.evaluate(`return __LEAFMERE__.invoke('save_data', { content: '{}' }).then(() => 'accepted', String);`, { timeout: 20000 }).catch(() => 'no answer within 20 s');
    row('FIFO at data.json: start / save_data', `${booted} / ${save}`);
    await app2.stop?.();
  } finally {
    await desk.stop();
  }
}

/** A 5,000-level outline: each entry the only child of the one before (written without recursion). */
async function writeDeepOutline(path, depth) {
  const { PDFDocument, PDFHexString, PDFName } = await import('pdf-lib');
  const doc = await PDFDocument.create();
  const page = doc.addPage([300, 300]);
  const ctx = doc.context;
  const root = ctx.nextRef();
  const refs = Array.from({ length: depth }, () => ctx.nextRef());
  refs.forEach((ref, i) => {
    const dict = { Title: PDFHexString.fromText(`Level ${i + 1}`), Parent: i === 0 ? root : refs[i - 1], Dest: [page.ref, 'XYZ', null, null, null] };
    if (i + 1 < depth) Object.assign(dict, { First: refs[i + 1], Last: refs[i + 1], Count: depth - i - 1 });
    ctx.assign(ref, ctx.obj(dict));
  });
  ctx.assign(root, ctx.obj({ Type: 'Outlines', First: refs[0], Last: refs[0], Count: depth }));
  doc.catalog.set(PDFName.of('Outlines'), root);
  writeFileSync(path, await doc.save());
}

/**
 * Watches the host's main loop from outside while `work` runs: a D-Bus call that GApplication
 * answers on the main loop (org.gtk.Actions.List) every 100 ms; answers the slowest, in ms.
 */
async function slowestMainLoopAnswer(desk, work) {
  const { execFile } = await import('node:child_process');
  const ask = () => new Promise((resolve) => {
    const t = Date.now();
    execFile('gdbus', ['call', '--session', '--dest', 'com.tovaro.app', '--object-path', '/com/tovaro/app', '--method', 'org.gtk.Actions.List'],
      { env: desk.env, timeout: 120000 }, () => resolve(Date.now() - t));
  });
  let done = false;
  let slowest = 0;
  let calm = Infinity;
  const watcher = (async () => {
    while (!done) {
      const ms = await ask();
      slowest = Math.max(slowest, ms);
      await sleep(100);
    }
  })();
  for (let i = 0; i < 5; i += 1) calm = Math.min(calm, await ask());
  const result = await work();
  done = true;
  await watcher;
  return { result, slowest, calm };
}

const runFolders = (runtime) => readdirSync(runtime).filter((n) => /^leafmere-webview-/.test(n)).length;

/**
 * What a script in the page, a full disk or a killed process can make of the reader's files,
 * routes and opener: the rows of the saves-and-routes round.
 */
async function savesAndRoutesProbes() {
  const desk = await startDesktop();
  const opened = registerUrlHandler(desk);
  try {
    const pdf6 = join(REPO, 'tests', 'fixtures', 'out', 'pages-6.pdf');
    // Run folders: ten runs ended by SIGKILL, then one ordinary start.
    const runtime = desk.env.XDG_RUNTIME_DIR;
    for (let i = 0; i < 10; i += 1) {
      const killed = launchDriven(desk);
      await killed.waitForConsole(BOOT_DONE);
      await waitFor(() => runFolders(runtime) > 0);
      process.kill(killed.child.pid, 'SIGKILL');
      await killed.waitForExit().catch(() => {});
    }
    const left = runFolders(runtime);

    const app = launchDriven(desk, [pdf6]);
    await app.waitForConsole(BOOT_DONE);
    await waitFor(() => desk.readDataJson()?.recents?.[0]?.thumb, { timeout: 60000 });
    row('run folders in $XDG_RUNTIME_DIR after 10 SIGKILLed runs / after the next start', `${left} / ${runFolders(runtime)}`);
    const pid = app.child.pid;

    // A link named x.pdf to a file that is not a PDF, on every route.
    const link = join(desk.root, 'x.pdf');
    execFileSync('ln', ['-s', '/etc/passwd', link]);
    const routes = await app.evaluate(`
      const p = ${JSON.stringify(link)};
      const text = (b) => new TextDecoder().decode(b).slice(0, 12);
      const bytes = await __LEAFMERE__.invoke('read_pdf_bytes', { path: p }).then((v) => 'bytes: ' + text(new Uint8Array(v)), String);
      const target = new Uint8Array(64);
      const chunk = await __LEAFMERE__.bytes.readChunkInto({ path: p, offset: 0, len: 64 }, target).then((n) => 'bytes: ' + text(target.subarray(0, n)), String);
      const post = await fetch('app://main/__bridge/read_pdf_chunk', { method: 'POST', body: JSON.stringify({ path: p, offset: 0, len: 64 }) })
        .then(async (r) => r.status + ' ' + (r.ok ? text(new Uint8Array(await r.arrayBuffer())) : await r.text()), String);
      const asset = await fetch(__LEAFMERE__.path.convertFileSrc(p)).then(async (r) => r.status + ' ' + (r.ok ? text(new Uint8Array(await r.arrayBuffer())) : ''), String);
      const fastAsset = await __LEAFMERE__.bytes.fetchAsset(__LEAFMERE__.path.convertFileSrc(p)).then((r) => String(r.status), String);
      return { bytes, chunk, post, asset, fastAsset };
    `);
    row('x.pdf → /etc/passwd: read_pdf_bytes / read_pdf_chunk (extension) / scheme POST / asset:// / extension asset',
      [routes.bytes, routes.chunk, routes.post, routes.asset, routes.fastAsset].map((a) => '`' + a + '`').join(' / '));

    // save_data of white space.
    const blank = await app.evaluate(`return __LEAFMERE__.invoke('save_data', { content: '   ' }).then(() => 'accepted', String);`);
    row('save_data("   "): answer / data.json then starts with', `${blank} / \`${desk.readDataText().slice(0, 12)}\``);

    // Large bridge messages.
    for (const size of [200, 1000]) {
      resetPeak(pid);
      const base = status(pid, 'VmRSS');
      const big = await app.evaluate(`
        const text = JSON.stringify({ op: 'app:version', label: 'main', args: { pad: 'x'.repeat(${size} * 1000 * 1000) } });
        const t0 = performance.now();
        const answer = await window.webkit.messageHandlers.leafmere.postMessage(text);
        return { ms: Math.round(performance.now() - t0), answer: JSON.parse(answer).error };
      `, { timeout: 300000 }).catch((e) => ({ ms: '?', answer: e.message }));
      row(`one bridge message of ${size} MB: refused in / host peak (from RSS) / answer`, `${big.ms} ms / ${mb(status(pid, 'VmHWM'))} (from ${mb(base)}) / ${big.answer}`);
    }

    // Eight concurrent read_pdf_bytes of 32 MiB, the host's main loop watched from outside.
    const pdf32 = join(desk.root, 'thirty-two.pdf');
    writePaddedPdf(pdf32, 32 * 1024 * 1024);
    resetPeak(pid);
    const base32 = status(pid, 'VmRSS');
    const eight = await slowestMainLoopAnswer(desk, () => app.evaluate(`
      const t0 = performance.now();
      const answers = await Promise.all(Array.from({ length: 8 }, () => __LEAFMERE__.invoke('read_pdf_bytes', { path: ${JSON.stringify(pdf32)} }).then((v) => v.length, String)));
      return { ms: Math.round(performance.now() - t0), answers: [...new Set(answers)] };
    `, { timeout: 900000 }));
    row('8 concurrent read_pdf_bytes of 32 MiB: host peak (from RSS) / all answered in / slowest main-loop answer meanwhile (calm) / answers',
      `${mb(status(pid, 'VmHWM'))} (from ${mb(base32)}) / ${eight.result.ms} ms / ${eight.slowest} ms (${eight.calm} ms) / ${JSON.stringify(eight.result.answers)}`);

    // The opener called by script every 1.05 s for 30 s, nobody at the keys.
    let before = opened().length;
    const script = await app.evaluate(`
      const answers = {};
      for (let i = 0; i < 29; i += 1) {
        const a = await __LEAFMERE__.opener.openUrl('https://www.buymeacoffee.com/leafmere?n=' + i).then(() => 'opened', String);
        answers[a] = (answers[a] ?? 0) + 1;
        await new Promise((r) => setTimeout(r, 1050));
      }
      return answers;
    `, { timeout: 120000 });
    await sleep(2000);
    row('opener called by script every 1.05 s for 30 s: programs started / answers', `${opened().length - before} / ${JSON.stringify(script)}`);
    // The reader's own support button, by a key press.
    before = opened().length;
    await app.evaluate(`document.getElementById('btnSupport')?.focus(); return 1;`);
    await desk.key('Return');
    await waitFor(() => opened().length > before, { timeout: 10000 }).catch(() => {});
    row('the support button pressed with Return: programs started', String(opened().length - before));

    // A 5,000-level outline.
    const deep = join(desk.root, 'deep-outline.pdf');
    await writeDeepOutline(deep, 5000);
    const outline = await app.evaluate(`
      const { openPath } = await import('app://main/reader/open/open.js');
      await openPath(${JSON.stringify(deep)});
      const list = document.getElementById('outlineList');
      while (list.querySelectorAll('.outline-item').length < 5000) await new Promise((r) => setTimeout(r, 100));
      const items = [...list.querySelectorAll('.outline-item')];
      const pads = items.map((b) => parseFloat(getComputedStyle(b).paddingLeft));
      return { count: items.length, deepest: Math.max(...pads), panel: Math.round(document.getElementById('outlinePanel').getBoundingClientRect().width) };
    `, { timeout: 120000 });
    row('outline 5,000 levels deep: entries / deepest indent / panel width', `${outline.count} / ${outline.deepest} px / ${outline.panel} px`);

    await desk.closeWindow();
    await app.waitForExit().catch(() => {});
  } finally {
    await desk.stop();
  }
  await fullDiskProbe();
}

/** The row of eight concurrent read_pdf_bytes alone (--whole-file-reads). */
async function wholeFileReadsProbe() {
  const desk = await startDesktop();
  try {
    const app = launchDriven(desk);
    await app.waitForConsole(BOOT_DONE);
    const pid = app.child.pid;
    const pdf32 = join(desk.root, 'thirty-two.pdf');
    writePaddedPdf(pdf32, 32 * 1024 * 1024);
    for (const count of [1, 8]) {
      resetPeak(pid);
      const base = status(pid, 'VmRSS');
      const run = await slowestMainLoopAnswer(desk, () => app.evaluate(`
        const t0 = performance.now();
        const answers = await Promise.all(Array.from({ length: ${count} }, () => __LEAFMERE__.invoke('read_pdf_bytes', { path: ${JSON.stringify(pdf32)} }).then((v) => v.length, String)));
        return { ms: Math.round(performance.now() - t0), answers: [...new Set(answers)] };
      `, { timeout: 900000 }));
      row(`${count} concurrent read_pdf_bytes of 32 MiB: host peak (from RSS) / all answered in / slowest main-loop answer meanwhile (calm) / answers`,
        `${mb(status(pid, 'VmHWM'))} (from ${mb(base)}) / ${run.result.ms} ms / ${run.slowest} ms (${run.calm} ms) / ${JSON.stringify(run.result.answers)}`);
    }
    await desk.closeWindow();
    await app.waitForExit().catch(() => {});
  } finally {
    await desk.stop();
  }
}

/** The data folder on a full file system (a 1 MiB tmpfs): what the user is told and what stays. */
async function fullDiskProbe() {
  const desk = await startDesktop();
  const folder = join(desk.dataFile, '..');
  mkdirSync(folder, { recursive: true });
  execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=1m,mode=0700', 'tmpfs', folder]);
  const filler = join(folder, 'filler');
  const fill = () => { try { execFileSync('dd', ['if=/dev/zero', `of=${filler}`, 'bs=64k'], { stdio: 'ignore' }); } catch { /* full */ } };
  try {
    const app = launchDriven(desk, [join(REPO, 'tests', 'fixtures', 'out', 'pages-6.pdf')]);
    await app.waitForConsole(BOOT_DONE);
    await waitFor(() => desk.readDataJson()?.recents?.[0]?.thumb, { timeout: 60000 });
    await app.evaluate(`window.toasts = []; const t = document.getElementById('toast'); new MutationObserver(() => window.toasts.push(t.textContent)).observe(t, { childList: true, characterData: true, subtree: true }); return 1;`);
    const before = desk.readDataText();
    fill();
    for (const key of ['Right', 'b', 'Right', 'b', 'Right', 'Right', 'b', 'Right']) {
      await desk.key(key);
      await sleep(600);
    }
    const failed = app.lines.filter((l) => /store save failed/.test(l.text)).length;
    const toasts = await app.evaluate('return window.toasts;');
    row('data folder full: failed saves / toasts shown / data.json unchanged',
      `${failed} / ${toasts.map((m) => '"' + m + '"').join(', ')} / ${desk.readDataText() === before ? 'yes' : 'no'}`);
    rmSync(filler);
    await desk.key('Left');
    await sleep(1500);
    const after = desk.readDataJson();
    const marks = Object.values(after.progress).map((p) => p.bookmarks ?? []).flat();
    row('space back, one page back: last toast / bookmarks in data.json', `"${(await app.evaluate('return window.toasts;')).at(-1)}" / ${JSON.stringify(marks)}`);
    fill();
    await desk.key('b');
    await sleep(1000);
    const t0 = Date.now();
    await desk.closeWindow();
    const notice = await app.waitForConsole(/closing with unsaved changes/, { timeout: 10000 }).then((l) => l.replace(/^.*unsaved changes: /, ''), () => 'none');
    const shownIn = Date.now() - t0;
    await desk.key('Return').catch(() => {});
    const code = await app.waitForExit().catch(() => '?');
    row('closing while the disk is full: notice / shown after / exit', `"${notice}" / ${shownIn} ms / ${code} after ${Date.now() - t0} ms`);
  } finally {
    execFileSync('umount', ['-l', folder]);
    await desk.stop();
  }
}

if (process.argv.includes('--full-disk')) {
  await fullDiskProbe();
} else if (process.argv.includes('--whole-file-reads')) {
  await wholeFileReadsProbe();
} else if (process.argv.includes('--saves-and-routes')) {
  await savesAndRoutesProbes();
} else {
  await pageProbes();
  await assetProbes();
  await dataProbes();
}
console.log(`\n| Probe (${label}) | Result |\n|---|---|\n${rows.join('\n')}`);

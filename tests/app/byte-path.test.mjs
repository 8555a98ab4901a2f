// The byte path through the web-process extension, in the real reader: every read the page makes
// there is answered exactly as the app-scheme route answers it (the same bytes, the same refusals
// and error texts, the same asset statuses), a document above the one-request bound opens in
// pieces through it, and without the extension the page keeps to the app scheme.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { startDesktop, waitFor, runTool, LEAFMERE_BIN } from './harness.mjs';
import { launchDriven, PAGE_DRIVER_BIN, webProcessOf } from './page-driver.mjs';
import { writePaddedPdf } from '../fixtures/padded-pdf.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const MIB = 1048576;

// Runs each case through the extension (invoke and readChunkInto) and through the app scheme's
// POST, in the page; answers [{ fast, into, scheme }] with { bytes } or { error } each.
const COMPARE_CHUNKS = `
  const asResult = async (read) => {
    try {
      return { bytes: Array.from(new Uint8Array(await read())) };
    } catch (e) {
      return { error: e instanceof Error ? e.message : String(e) };
    }
  };
  const out = [];
  for (const args of cases) {
    const fast = await asResult(() => __LEAFMERE__.invoke('read_pdf_chunk', args));
    const into = await asResult(async () => {
      // Room for the piece asked for, as the reader gives it.
      const room = Number.isSafeInteger(args.len) && args.len > 0 && args.len <= 33554432 ? args.len : 64;
      const target = new Uint8Array(room);
      const count = await __LEAFMERE__.bytes.readChunkInto(args, target);
      return target.slice(0, count).buffer;
    });
    const scheme = await asResult(async () => {
      const response = await fetch('app://main/__bridge/read_pdf_chunk', { method: 'POST', body: JSON.stringify(args) });
      if (!response.ok) throw await response.text();
      return response.arrayBuffer();
    });
    out.push({ fast, into, scheme });
  }
  return out;
`;

const COMPARE_ASSETS = `
  const out = [];
  for (const address of addresses) {
    const fast = await __LEAFMERE__.bytes.fetchAsset(address);
    const scheme = await fetch(address);
    out.push({
      fast: { status: fast.status, bytes: fast.ok ? Array.from(new Uint8Array(await fast.arrayBuffer())) : null,
              text: fast.ok ? null : await fast.text() },
      scheme: { status: scheme.status, bytes: scheme.ok ? Array.from(new Uint8Array(await scheme.arrayBuffer())) : null,
                text: scheme.ok ? null : await scheme.text() },
    });
  }
  return out;
`;

const bytesOf = (text) => Array.from(Buffer.from(text, 'latin1'));
const MODULE = 'libleafmere-bytes.so';

/** The files the reader's web process has mapped (its libraries among them). */
function mappedFiles(appPid) {
  const pid = webProcessOf(appPid);
  assert.ok(pid, 'the reader has a web process');
  return readFileSync(`/proc/${pid}/maps`, 'utf8');
}

test('the extension answers every read exactly as the app scheme does', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const dir = join(desk.root, 'docs');
  mkdirSync(join(dir, 'folder.pdf'), { recursive: true });
  const at = (name) => join(dir, name);
  writeFileSync(at('ten.pdf'), '%PDF-1.4\n%');
  writeFileSync(at('scan.PDF'), Buffer.from([1, 2, 3, 4]));
  writeFileSync(at('caps.PDF'), '%PDF-1.5\n%');
  writeFileSync(at('magic.txt'), '%PDF-1.7 under a text name');
  writeFileSync(at('notes.txt'), 'plain text');
  writeFileSync(at('empty.txt'), '');

  const app = launchDriven(desk);
  await app.waitForConsole(BOOT_DONE);
  assert.deepEqual(await app.evaluate(`return [__LEAFMERE__.bytes.route(), typeof window.__leafmereBytes];`),
    ['extension', 'undefined'], 'the extension serves, and only through the bridge');
  assert.ok(mappedFiles(app.pid).includes(join(dirname(PAGE_DRIVER_BIN), 'lib', 'leafmere', MODULE)),
    'the web process loaded the extension built beside the executable');

  const refusedByBridge = Symbol('refused by the bridge');
  const cases = [
    // [label, args, expected bytes (text) | error text | refusedByBridge]
    ['not a pdf, tested before the length', { path: at('notes.txt'), offset: 0, len: 0 }, { error: 'not a pdf file' }],
    ['empty text file', { path: at('empty.txt'), offset: 0, len: 5 }, { error: 'not a pdf file' }],
    ['folder named .pdf', { path: at('folder.pdf'), offset: 0, len: 5 }, { error: 'not a pdf file' }],
    ['missing file', { path: at('missing.pdf'), offset: 0, len: 5 }, { error: 'not a pdf file' }],
    ['len zero', { path: at('ten.pdf'), offset: 0, len: 0 }, { error: 'bad chunk length' }],
    ['len above the bound', { path: at('ten.pdf'), offset: 0, len: 33554433 }, { error: 'bad chunk length' }],
    ['len at the bound', { path: at('ten.pdf'), offset: 0, len: 33554432 }, { bytes: '%PDF-1.4\n%' }],
    ['fewer bytes at the end', { path: at('ten.pdf'), offset: 4, len: 100 }, { bytes: '-1.4\n%' }],
    ['offset at the end', { path: at('ten.pdf'), offset: 10, len: 5 }, { bytes: '' }],
    ['offset past the end', { path: at('ten.pdf'), offset: 1e12, len: 5 }, { bytes: '' }],
    ['capital extension', { path: at('caps.PDF'), offset: 1, len: 2 }, { bytes: 'PD' }],
    ['the extension but no PDF bytes', { path: at('scan.PDF'), offset: 1, len: 2 }, { error: 'not a pdf file' }],
    ['text name, PDF bytes', { path: at('magic.txt'), offset: 0, len: 5 }, { bytes: '%PDF-' }],
    ['len missing', { path: at('ten.pdf'), offset: 0 }, refusedByBridge],
    ['negative offset', { path: at('ten.pdf'), offset: -1, len: 5 }, refusedByBridge],
    ['fractional len', { path: at('ten.pdf'), offset: 0, len: 2.5 }, refusedByBridge],
    ['path not text', { path: 7, offset: 0, len: 5 }, refusedByBridge],
  ];
  const results = await app.evaluate(`const cases = ${JSON.stringify(cases.map((c) => c[1]))};\n${COMPARE_CHUNKS}`);
  cases.forEach(([label, , expected], i) => {
    const { fast, into, scheme } = results[i];
    assert.deepEqual(fast, scheme, `${label}: invoke through the extension`);
    assert.deepEqual(into, scheme, `${label}: read into a buffer through the extension`);
    if (expected === refusedByBridge) assert.ok(scheme.error, `${label}: refused`);
    else if (expected.error) assert.deepEqual(scheme, { error: expected.error }, label);
    else assert.deepEqual(scheme, { bytes: bytesOf(expected.bytes) }, label);
  });

  // Reads in flight together each get their own bytes.
  const together = await app.evaluate(`
    const paths = ${JSON.stringify([at('ten.pdf'), at('magic.txt'), at('caps.PDF')])};
    const reads = [];
    for (let i = 0; i < 4; i++) {
      for (const path of paths) {
        reads.push(__LEAFMERE__.invoke('read_pdf_chunk', { path, offset: i, len: 3 }).then((b) => Array.from(new Uint8Array(b))));
        const target = new Uint8Array(3);
        reads.push(__LEAFMERE__.bytes.readChunkInto({ path, offset: i, len: 3 }, target).then((n) => Array.from(target.slice(0, n))));
      }
    }
    return Promise.all(reads);
  `);
  const contents = [bytesOf('%PDF-1.4\n%'), bytesOf('%PDF-1.7 under a text name'), bytesOf('%PDF-1.5\n%')];
  const expected = [];
  for (let i = 0; i < 4; i++) for (const bytes of contents) expected.push(bytes.slice(i, i + 3), bytes.slice(i, i + 3));
  assert.deepEqual(together, expected, 'reads in flight together');

  // The asset route: "**" lets only PDFs through; the statuses and texts are the scheme's own.
  const address = (path) => 'asset://localhost/' + encodeURIComponent(path);
  const assets = [
    [address(at('ten.pdf')), 200],
    [address(at('magic.txt')), 200],
    [address(at('notes.txt')), 403],
    [address(at('scan.PDF')), 403],
    [address(at('folder.pdf')), 403],
    [address(at('missing.pdf')), 403],
    ['asset://localhost/', 400],
    // A refusal naming bytes that are not UTF-8 reads the same either way.
    [address(at('x')).replace(/x$/, '%FF.pdf'), 403],
  ];
  const answers = await app.evaluate(`const addresses = ${JSON.stringify(assets.map((a) => a[0]))};\n${COMPARE_ASSETS}`);
  assets.forEach(([url, status], i) => {
    assert.deepEqual(answers[i].fast, answers[i].scheme, url);
    assert.equal(answers[i].fast.status, status, url);
  });
  assert.deepEqual(answers[0].fast.bytes, bytesOf('%PDF-1.4\n%'));

  // read_pdf_bytes comes in pieces through the bridge; a message that goes round the bridge is
  // answered whole only for a small file, as the host takes its reply on its main loop.
  const twoMiB = Buffer.alloc(2 * 1048576 + 3, 0x20);
  twoMiB.write('%PDF-1.7\n');
  writeFileSync(at('two.pdf'), twoMiB);
  const whole = await app.evaluate(`
    const read = (path) => __LEAFMERE__.invoke('read_pdf_bytes', { path })
      .then((v) => ({ length: v.length, head: String.fromCharCode(...v.slice(0, 8)), tail: v[v.length - 1] }), String);
    const message = (path) => window.webkit.messageHandlers.leafmere
      .postMessage(JSON.stringify({ op: 'invoke', label: 'main', args: { command: 'read_pdf_bytes', args: { path } } }))
      .then((reply) => JSON.parse(reply).error ?? 'answered', String);
    return Promise.all([read(${JSON.stringify(at('ten.pdf'))}), read(${JSON.stringify(at('notes.txt'))}),
      read(${JSON.stringify(at('two.pdf'))}), message(${JSON.stringify(at('two.pdf'))}), message(${JSON.stringify(at('ten.pdf'))})]);`);
  assert.deepEqual(whole, [
    { length: 10, head: '%PDF-1.4', tail: 37 },
    'not a pdf file',
    { length: twoMiB.length, head: '%PDF-1.7', tail: 0x20 },
    'file too large for read_pdf_bytes (over 1048576 bytes): read it with read_pdf_chunk',
    'answered',
  ]);

  assert.equal(await app.evaluate(`return __LEAFMERE__.bytes.route();`), 'extension', 'no read fell back');
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

test('a 70 MiB document opens in pieces through the extension', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const pdf = join(desk.root, 'seventy.pdf');
  const size = writePaddedPdf(pdf, 70 * MIB);
  let sum = 0;
  for (const byte of readFileSync(pdf)) sum = (sum + byte) % 4294967296;

  const app = launchDriven(desk, [pdf]);
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.path === pdf, { timeout: 60000, what: 'the 70 MiB PDF opened' });

  // The same read again, to compare its bytes with the file's.
  const read = await app.evaluate(`
    const { loadPdfBytes } = await import('app://main/reader/pdf/bytes.js');
    const bytes = await loadPdfBytes(${JSON.stringify(pdf)}, ${size});
    let sum = 0;
    for (let i = 0; i < bytes.length; i++) sum = (sum + bytes[i]) % 4294967296;
    return { length: bytes.length, sum, route: __LEAFMERE__.bytes.route() };
  `);
  assert.deepEqual(read, { length: size, sum, route: 'extension' });
  const problems = app.consoleMessages().filter((m) => m.level === 'ERROR' || /fallback|unavailable|chunk/i.test(m.text));
  assert.deepEqual(problems, []);

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

test('without the extension beside the executable the page reads through the app scheme', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  // The same program in a folder of its own, with no lib/leafmere next to it.
  const lonely = join(desk.root, 'bin', 'leafmere_page_driver');
  mkdirSync(join(desk.root, 'bin'));
  copyFileSync(PAGE_DRIVER_BIN, lonely);
  const pdf = join(desk.root, 'ten.pdf');
  writeFileSync(pdf, '%PDF-1.4\n%');

  const app = launchDriven(desk, [], { bin: lonely });
  await app.waitForConsole(BOOT_DONE);
  await app.waitForConsole(/libleafmere-bytes\.so not found beside the executable/);
  const answer = await app.evaluate(`
    const piece = await __LEAFMERE__.invoke('read_pdf_chunk', { path: ${JSON.stringify(pdf)}, offset: 4, len: 100 });
    const asset = await __LEAFMERE__.bytes.fetchAsset(__LEAFMERE__.path.convertFileSrc(${JSON.stringify(pdf)}));
    return { route: __LEAFMERE__.bytes.route(), piece: Array.from(new Uint8Array(piece)), asset: asset.status };
  `);
  assert.deepEqual(answer, { route: 'scheme', piece: bytesOf('-1.4\n%'), asset: 200 });

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

test('installed by cmake --install, the reader loads its extension from lib/leafmere', async (t) => {
  const prefix = mkdtempSync(join(tmpdir(), 'leafmere-bytes-prefix-'));
  t.after(() => rmSync(prefix, { recursive: true, force: true }));
  const install = await runTool('cmake', ['--install', dirname(LEAFMERE_BIN), '--prefix', prefix]);
  assert.equal(install.code, 0, install.stdout + install.stderr);
  const module = join(prefix, 'lib', 'leafmere', MODULE);
  assert.ok(existsSync(module), `${module} installed`);

  const desk = await startDesktop();
  t.after(() => desk.stop());
  const app = desk.launch([], { bin: join(prefix, 'bin', 'leafmere') });
  await app.waitForConsole(BOOT_DONE);
  assert.ok(mappedFiles(app.pid).includes(module), 'the web process loaded the installed extension');
  assert.doesNotMatch(app.output(), /not found beside the executable/);
  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

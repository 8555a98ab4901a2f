import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  fileNameOf, sizeInMiB, dialogAnswerPath, looksLikePdfFile, longReadNotice,
} from '../../ui/reader/open/names.js';
import { readPdfBytesChunked } from '../../ui/reader/pdf/bytes.js';
import { PDF_CHUNK_SIZE, INLINE_OPEN_MAX } from '../../ui/reader/core/constants.js';

const MIB = 1048576;

test('file names, sizes and the dialog answer', () => {
  for (const [path, name] of [
    ['/home/ann/books/novel.pdf', 'novel.pdf'],
    ['C:\\Users\\ann\\scan.PDF', 'scan.PDF'],
    ['/mixed\\dir/inner\\last.pdf', 'last.pdf'],
    ['/home/ann/', 'document.pdf'],
    ['plain.pdf', 'plain.pdf'],
  ]) assert.equal(fileNameOf(path), name, path);

  assert.equal(sizeInMiB(600 * MIB), 600);
  assert.equal(sizeInMiB(1.5 * MIB), 2); // halves upwards
  assert.equal(sizeInMiB(1.49 * MIB), 1);
  assert.equal(longReadNotice('big.pdf', 400 * MIB), 'big.pdf · 400 MB…');

  for (const [answer, path] of [
    ['/a.pdf', '/a.pdf'], [{ path: '/b.pdf' }, '/b.pdf'], [['/c.pdf', '/d.pdf'], '/c.pdf'],
    [[{ path: '/e.pdf' }], '/e.pdf'], [null, null], [[], null], ['', null], [{}, null],
  ]) assert.equal(dialogAnswerPath(answer), path, JSON.stringify(answer));

  for (const [file, ok] of [
    [{ name: 'scan.PDF', type: '' }, true], [{ name: 'x', type: 'application/pdf' }, true],
    [{ name: 'notes.txt', type: 'text/plain' }, false], [{ name: 'a.pdf.txt', type: '' }, false],
  ]) assert.equal(looksLikePdfFile(file), ok, file.name);
});

/** A fake host file of `size` bytes (byte i holds i mod 251), answering `answerLen(len)` bytes. */
function fakeFile(size, answerLen = (len) => len) {
  const calls = [];
  const read = async (path, offset, len) => {
    calls.push({ offset, len });
    const n = Math.max(0, Math.min(answerLen(len), size - offset));
    return Uint8Array.from({ length: n }, (_, i) => (offset + i) % 251);
  };
  return { calls, read };
}

test('chunked read: 64 MiB + 1 byte in five pieces, the last of one byte', async () => {
  const size = INLINE_OPEN_MAX + 1;
  const calls = [];
  const bytes = await readPdfBytesChunked('/big.pdf', size, async (path, offset, len) => {
    calls.push(len);
    return new Uint8Array(len).fill(offset / PDF_CHUNK_SIZE + 1);
  });
  assert.deepEqual(calls, [PDF_CHUNK_SIZE, PDF_CHUNK_SIZE, PDF_CHUNK_SIZE, PDF_CHUNK_SIZE, 1]);
  assert.equal(bytes.byteLength, size);
  assert.equal(bytes[0], 1);
  assert.equal(bytes[size - 1], 5);
});

test('chunked read: short answers advance by what came; size 0 asks nothing', async () => {
  const short = fakeFile(1000, () => 300);
  const bytes = await readPdfBytesChunked('/f.pdf', 1000, short.read);
  assert.deepEqual(short.calls.map((c) => c.offset), [0, 300, 600, 900]);
  assert.ok(bytes.every((b, i) => b === i % 251));

  const none = fakeFile(0);
  assert.equal((await readPdfBytesChunked('/empty.pdf', 0, none.read)).byteLength, 0);
  assert.equal(none.calls.length, 0);
});

test('chunked read: a shrunk file ends in the empty-read error; a grown one is cut at the size', async () => {
  const shrunk = fakeFile(700);
  await assert.rejects(readPdfBytesChunked('/f.pdf', 1000, shrunk.read),
    { message: 'read_pdf_chunk: empty read at 700' });
  // An answer longer than asked (a grown file, a careless host) never spills past the buffer.
  const grown = await readPdfBytesChunked('/f.pdf', 10, async () => new Uint8Array(50).fill(7));
  assert.deepEqual([...grown], new Array(10).fill(7));
  await assert.rejects(readPdfBytesChunked('/f.pdf', 10, async () => null), /empty read at 0/);
});

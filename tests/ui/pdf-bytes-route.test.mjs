// The byte path seen from the reader: pieces filled in place in the document's buffer, and the
// fall-back order of loadPdfBytes over the bridge's byte path (host.bytes).
import { test } from 'node:test';
import assert from 'node:assert/strict';

const MIB = 1048576;
const byteAt = (i) => i % 251;

// A hosted page: the bridge with its byte path over a fake file of `size` bytes.
const file = { size: 0, assetStatus: 200, calls: [] };
globalThis.__LEAFMERE__ = {
  invoke: async () => {
    throw new Error('the byte path should have been used');
  },
  path: { convertFileSrc: (path) => 'asset://localhost/' + encodeURIComponent(path) },
  bytes: {
    async fetchAsset(address) {
      file.calls.push({ asset: address });
      const ok = file.assetStatus === 200;
      const body = ok ? Uint8Array.from({ length: file.size }, (_, i) => byteAt(i)) : new Uint8Array(0);
      return { ok, status: file.assetStatus, arrayBuffer: async () => body.buffer };
    },
    async readChunkInto({ offset, len }, target) {
      file.calls.push({ offset, len, target });
      const n = Math.max(0, Math.min(len, file.size - offset, 3 * MIB)); // short pieces now and then
      for (let i = 0; i < n; i++) target[i] = byteAt(offset + i);
      return n;
    },
  },
};
const { loadPdfBytes, readPdfBytesChunked } = await import('../../ui/reader/pdf/bytes.js');
const { INLINE_OPEN_MAX } = await import('../../ui/reader/core/constants.js');

function reset(size, assetStatus = 200) {
  Object.assign(file, { size, assetStatus, calls: [] });
}

test('pieces read in place land in the one buffer, short ones advancing by what came', async () => {
  reset(7 * MIB + 5);
  const bytes = await readPdfBytesChunked('/a.pdf', file.size);
  assert.deepEqual(file.calls.map((c) => c.offset), [0, 3 * MIB, 6 * MIB]);
  for (const { offset, len, target } of file.calls) {
    assert.equal(target.buffer, bytes.buffer, 'each piece is asked into the document buffer itself');
    assert.equal(target.byteOffset, offset);
    assert.equal(target.byteLength, len);
  }
  assert.ok(bytes.every((b, i) => b === byteAt(i)));
});

test('loadPdfBytes: one asset request up to the inline bound, pieces above it or when refused', async (t) => {
  const warnings = [];
  t.mock.method(console, 'warn', (...args) => warnings.push(args.join(' ')));

  reset(5000);
  const small = await loadPdfBytes('/small.pdf', file.size);
  assert.deepEqual(file.calls, [{ asset: 'asset://localhost/%2Fsmall.pdf' }]);
  assert.equal(small.byteLength, 5000);

  reset(5000, 403);
  const refused = await loadPdfBytes('/small.pdf', file.size);
  assert.equal(file.calls.length, 2);
  assert.equal(file.calls[1].offset, 0);
  assert.ok(refused.every((b, i) => b === byteAt(i)));
  assert.match(warnings.join('\n'), /asset fetch failed, fallback to chunked read.*fetch pdf failed: 403/);

  reset(INLINE_OPEN_MAX + 1);
  const large = await loadPdfBytes('/large.pdf', file.size);
  assert.ok(file.calls.every((c) => !c.asset), 'no asset request above the bound');
  assert.equal(large.byteLength, INLINE_OPEN_MAX + 1);
  assert.equal(large[INLINE_OPEN_MAX], byteAt(INLINE_OPEN_MAX));
});

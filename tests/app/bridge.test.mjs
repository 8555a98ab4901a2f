// The bridge's byte path: a document above the one-request limit reaches the page in pieces,
// each a POST to the app scheme answered with raw bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openSync, writeSync, closeSync } from 'node:fs';
import { join } from 'node:path';
import { startDesktop, waitFor } from './harness.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

// A valid one-page PDF of more than `size` bytes: an unreferenced stream object pads it.
function writeLargePdf(path, size) {
  const fd = openSync(path, 'w');
  let offset = 0;
  const offsets = [];
  const put = (data) => {
    const buf = typeof data === 'string' ? Buffer.from(data, 'latin1') : data;
    writeSync(fd, buf);
    offset += buf.length;
  };
  const object = (n, body) => {
    offsets[n] = offset;
    put(`${n} 0 obj\n${body}\nendobj\n`);
  };
  put('%PDF-1.4\n%\xe2\xe3\xcf\xd3\n');
  object(1, '<< /Type /Catalog /Pages 2 0 R >>');
  object(2, '<< /Type /Pages /Kids [3 0 R] /Count 1 >>');
  object(3, '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R >>');
  const content = '0.2 0.4 0.3 rg 40 40 220 320 re f\n';
  object(4, `<< /Length ${content.length} >>\nstream\n${content}endstream`);
  const padding = size - offset + 1024;
  offsets[5] = offset;
  put(`5 0 obj\n<< /Length ${padding} >>\nstream\n`);
  const block = Buffer.alloc(1 << 20, 0x20);
  for (let left = padding; left > 0; left -= block.length) put(left >= block.length ? block : block.subarray(0, left));
  put('\nendstream\nendobj\n');
  const xref = offset;
  put('xref\n0 6\n0000000000 65535 f \n');
  for (let n = 1; n <= 5; n++) put(`${String(offsets[n]).padStart(10, '0')} 00000 n \n`);
  put(`trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  closeSync(fd);
  return offset;
}

test('a document above 64 MiB is read in pieces through the bridge', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const pdf = join(desk.root, 'large.pdf');
  const size = writeLargePdf(pdf, 64 * 1024 * 1024 + 4096);
  assert.ok(size > 64 * 1024 * 1024);

  const app = desk.launch([pdf]);
  await app.waitForConsole(BOOT_DONE);
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.path === pdf, { timeout: 60000, what: 'the large PDF opened' });
  const problems = app.consoleMessages().filter((m) => m.level === 'ERROR' || /chunk|fake worker/i.test(m.text));
  assert.deepEqual(problems, []);

  await desk.closeWindow();
  assert.equal(await app.waitForExit(), 0);
});

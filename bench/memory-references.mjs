// What reading a document costs outside any reader, as references for the reader's own byte
// path: `cat` of the file from the page cache, and a plain process filling one fresh buffer of
// the file's size (what any reader that holds the file in its own memory pays: the kernel must
// find and clear every page of it first).
import { spawnSync } from 'node:child_process';
import { closeSync, openSync, readSync } from 'node:fs';

const MIB = 1024 * 1024;

function elapsedMs(work) {
  const start = process.hrtime.bigint();
  work();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

/** Milliseconds for `cat` to read `path` (from the page cache once it has been read). */
export function catMs(path) {
  const devNull = openSync('/dev/null', 'w');
  try {
    return elapsedMs(() => {
      const run = spawnSync('cat', [path], { stdio: ['ignore', devNull, 'inherit'] });
      if (run.status !== 0) throw new Error('cat failed');
    });
  } finally {
    closeSync(devNull);
  }
}

/** Milliseconds to read the file into one fresh buffer of its size, in 16 MiB reads. */
export function freshBufferMs({ path, size }) {
  const fd = openSync(path, 'r');
  try {
    return elapsedMs(() => {
      const buffer = Buffer.allocUnsafeSlow(size);
      for (let offset = 0; offset < size;) offset += readSync(fd, buffer, offset, Math.min(16 * MIB, size - offset), offset);
    });
  } finally {
    closeSync(fd);
  }
}

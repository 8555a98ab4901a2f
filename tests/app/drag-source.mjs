// Builds tests/app/drag-source.c, a tiny GTK program that offers files or text for dragging,
// into `folder`; answers the program's path.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { runTool, REPO } from './harness.mjs';

export async function buildDragSource(folder) {
  const out = join(folder, 'drag-source');
  const flags = await runTool('pkg-config', ['--cflags', '--libs', 'gtk+-3.0']);
  assert.equal(flags.code, 0, flags.stderr);
  const cc = await runTool('cc', [join(REPO, 'tests', 'app', 'drag-source.c'), '-o', out, ...flags.stdout.trim().split(/\s+/)]);
  assert.equal(cc.code, 0, cc.stderr);
  return out;
}

// Starts the reader many times over, two at a time on one Xvfb, and cuts each start short
// after its first moments (the span where start-up threads overlap the toolkit's). Counts the
// starts that ended by a signal of their own instead of the cut. A race there shows about once
// in a few hundred starts, far too seldom for a test of the suite.
//
//   node bench/start-crashes.mjs [starts] [--bin path]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));
const args = process.argv.slice(2);
const binAt = args.indexOf('--bin');
const bin = binAt >= 0 ? args[binAt + 1] : join(root, 'build/leafmere');
const starts = Number(args.find((a, i) => /^\d+$/.test(a) && args[i - 1] !== '--bin') ?? 300);
const CUT_MS = 400;
const doc = join(root, 'tests/fixtures/pages-6.pdf');

function startXvfb() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    server.stdio[3].once('data', (d) => resolve({ server, display: ':' + String(d).trim() }));
    server.once('exit', () => reject(new Error('Xvfb did not start')));
  });
}

function once(display) {
  const home = mkdtempSync(join(tmpdir(), 'leafmere-crash-'));
  const runtime = join(home, 'run');
  mkdirSync(runtime, { mode: 0o700 });
  const child = spawn(bin, [doc], {
    stdio: 'ignore',
    env: { ...process.env, DISPLAY: display, HOME: home, XDG_RUNTIME_DIR: runtime,
      DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent' },
  });
  const cut = setTimeout(() => child.kill('SIGKILL'), CUT_MS);
  return new Promise((resolve) => {
    child.once('exit', (code, signal) => {
      clearTimeout(cut);
      rmSync(home, { recursive: true, force: true });
      resolve(signal === 'SIGKILL' ? 'cut' : signal ?? `exit ${code}`);
    });
  });
}

const { server, display } = await startXvfb();
const endings = new Map();
let left = starts;
async function lane() {
  while (left-- > 0) {
    const how = await once(display);
    endings.set(how, (endings.get(how) ?? 0) + 1);
  }
}
await Promise.all([lane(), lane()]);
server.kill();
console.log(`${bin}: ${starts} starts`);
for (const [how, n] of endings) console.log(`  ${how}: ${n}`);

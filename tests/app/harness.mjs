// The real executable on a throw-away desktop: Xvfb on a free display, openbox, a private
// session bus, and a fresh HOME with its XDG folders. Tests start the reader with
// `desk.launch(args)`, watch its console lines, windows, screenshots and data file, press keys
// and close the window like a user, and call `desk.stop()` at the end (also on failure).
//
//   import { startDesktop } from './harness.mjs';
//   const desk = await startDesktop();
//   t.after(() => desk.stop());
//   const app = desk.launch(['/path/to/file.pdf']);
//   await app.waitForConsole(/boot done/);
//   const win = await desk.waitForWindow('Leafmere');
//   await desk.key('ctrl+o');
//   await desk.closeWindow();
//   assert.equal(await app.waitForExit(), 0);
//
// The binary is $LEAFMERE_BIN, else <repo>/build/leafmere. WebKit writes the page's console to
// standard error as "<url>:<line>:<col>: CONSOLE <LEVEL> <text>"; app.lines holds both streams.
// `desk.waitForStillWindow(id)` waits until the window's picture has settled (nothing still drawing).
import { spawn, execFile } from 'node:child_process';
import { closeSync, mkdtempSync, mkdirSync, openSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

export const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const LEAFMERE_BIN = process.env.LEAFMERE_BIN || join(REPO, 'build', 'leafmere');
export const APP_TITLE = 'Leafmere';
export const DATA_FOLDER = 'com.tovaro.app';

// Every process group started here, so that nothing outlives the test even when it throws.
const liveGroups = new Set();
process.on('exit', () => {
  for (const pid of liveGroups) killGroup(pid, 'SIGKILL');
});

function killGroup(pid, signal) {
  try {
    process.kill(-pid, signal);
  } catch {
    // already gone
  }
}

/** Polls `probe` until it answers something truthy; throws with `what` after `timeout` ms. */
export async function waitFor(probe, { timeout = 20000, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (e) {
      lastError = e;
    }
    if (Date.now() > end) {
      throw new Error(`timed out after ${timeout} ms waiting for ${what}` + (lastError ? `: ${lastError.message}` : ''));
    }
    await sleep(interval);
  }
}

/** Runs a program to its end; resolves { code, stdout, stderr } (never rejects on a status). */
export function runTool(file, args, env = process.env, options = {}) {
  return new Promise((resolvePromise) => {
    execFile(file, args, { env, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024, ...options }, (error, stdout, stderr) => {
      resolvePromise({ code: error ? (typeof error.code === 'number' ? error.code : 1) : 0, stdout, stderr });
    });
  });
}

function spawnGroup(file, args, options) {
  const child = spawn(file, args, { ...options, detached: true });
  liveGroups.add(child.pid);
  child.on('exit', () => liveGroups.delete(child.pid));
  return child;
}

async function stopChild(child, graceMs = 2000) {
  if (!child || child.exitCode !== null || child.signalCode !== null) {
    if (child) killGroup(child.pid, 'SIGKILL'); // stray children of a finished leader
    return;
  }
  const exited = new Promise((r) => child.once('exit', r));
  killGroup(child.pid, 'SIGTERM');
  const done = await Promise.race([exited.then(() => true), sleep(graceMs).then(() => false)]);
  killGroup(child.pid, 'SIGKILL');
  if (!done) await Promise.race([exited, sleep(graceMs)]);
  liveGroups.delete(child.pid);
}

// A session bus without service activation: no portals or accessibility buses are started
// behind the test's back, and none outlives it.
function busConfig(socketDir) {
  return `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${socketDir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;
}

// How long the display, the bus and the window manager may take to come up: long enough for a
// machine whose cores are busy with other work, and only ever waited out when one never comes.
const SERVICE_START_MS = 30000;

function readFirstLine(stream, what, timeout = SERVICE_START_MS) {
  return new Promise((resolvePromise, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`${what} did not start`)), timeout);
    stream.on('data', (chunk) => {
      text += chunk.toString();
      const newline = text.indexOf('\n');
      if (newline >= 0) {
        clearTimeout(timer);
        resolvePromise(text.slice(0, newline).trim());
      }
    });
  });
}

// Xorg with the dummy video driver: unlike Xvfb, its RandR outputs appear to GTK as separate
// monitors. Output DUMMY0 is the 1920 × 1080 primary; a second display is DUMMY1 at 1024 × 768
// to its right, given its mode by xrandr once the server runs.
const DUMMY_XORG_CONF = `Section "ServerFlags"
  Option "DontVTSwitch" "true"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2160
  EndSubSection
EndSection
`;

// cvt 1024 768 60
const SECOND_MODE = ['1024x768_60', '63.50', '1024', '1072', '1176', '1328', '768', '771', '775', '798', '-hsync', '+vsync'];

/** Lays the dummy outputs out as `displays` monitors (1 or 2), the first primary. */
async function arrangeDummyOutputs(env, displays) {
  const xrandr = async (...args) => {
    const { code, stderr } = await runTool('xrandr', args, env);
    if (code !== 0) throw new Error(`xrandr ${args.join(' ')}: ${stderr}`);
  };
  await xrandr('--output', 'DUMMY0', '--mode', '1920x1080', '--pos', '0x0', '--primary');
  if (displays < 2) return;
  await xrandr('--newmode', ...SECOND_MODE);
  await xrandr('--addmode', 'DUMMY1', SECOND_MODE[0]);
  await xrandr('--output', 'DUMMY1', '--mode', SECOND_MODE[0], '--right-of', 'DUMMY0');
  // Clients that ask at once can still be told of one monitor; wait until the server lists two.
  await waitFor(async () => /^Monitors: 2$/m.test((await runTool('xrandr', ['--listmonitors'], env)).stdout),
    { timeout: SERVICE_START_MS, what: 'two monitors' });
}

/**
 * How many pixels of two pictures of the same size differ beyond a small colour tolerance
 * (ImageMagick's compare); Infinity when the sizes differ.
 */
async function pictureDifference(a, b) {
  const { code, stderr } = await runTool('compare', ['-metric', 'AE', '-fuzz', '1%', a, b, 'null:']);
  const count = Number.parseFloat(stderr);
  if (code > 1 || Number.isNaN(count)) return Infinity;
  return count;
}

/** One run of the reader. */
class App {
  constructor(child, desk) {
    this.child = child;
    this.desk = desk;
    /** @type {{ stream: 'stdout' | 'stderr', text: string }[]} */
    this.lines = [];
    this.exitCode = undefined;
    this.exited = new Promise((r) => {
      child.on('exit', (code, signal) => {
        this.exitCode = code === null ? `signal ${signal}` : code;
        r(this.exitCode);
      });
    });
    for (const stream of ['stdout', 'stderr']) {
      let rest = '';
      child[stream].on('data', (chunk) => {
        rest += chunk.toString();
        const parts = rest.split('\n');
        rest = parts.pop();
        for (const text of parts) this.lines.push({ stream, text });
        if (process.env.LEAFMERE_TEST_VERBOSE) for (const text of parts) process.stderr.write(`[app ${stream}] ${text}\n`);
      });
    }
  }

  get pid() {
    return this.child.pid;
  }

  /** The page's console lines: { level, text, source, line }. */
  consoleMessages() {
    const out = [];
    for (const { text } of this.lines) {
      const m = /^(.*?):(\d+):(\d+): CONSOLE (\w+) (.*)$/.exec(text);
      if (m) out.push({ source: m[1], line: Number(m[2]), level: m[4], text: m[5] });
    }
    return out;
  }

  output() {
    return this.lines.map((l) => l.text).join('\n');
  }

  /** Resolves with the first output line matching `regex` (console lines included). */
  waitForConsole(regex, { timeout = 30000 } = {}) {
    return waitFor(
      () => {
        const hit = this.lines.find((l) => regex.test(l.text));
        if (hit) return hit.text;
        if (this.exitCode !== undefined) throw new Error(`the reader exited (${this.exitCode}) first:\n${this.output()}`);
        return null;
      },
      { timeout, what: `output ${regex}` },
    );
  }

  /** Resolves with the exit status (a number, or "signal X"). */
  async waitForExit({ timeout = 15000 } = {}) {
    const result = await Promise.race([this.exited, sleep(timeout).then(() => undefined)]);
    if (result === undefined) throw new Error(`the reader did not exit within ${timeout} ms`);
    return result;
  }

  stop() {
    return stopChild(this.child);
  }
}

/** A throw-away desktop. */
class Desktop {
  constructor() {
    this.root = mkdtempSync(join(tmpdir(), 'leafmere-app-'));
    this.home = join(this.root, 'home');
    this.dataHome = join(this.home, '.local', 'share');
    this.env = {};
    this.apps = [];
    this.children = [];
  }

  async start({ displays = 0 } = {}) {
    const runtime = join(this.root, 'runtime');
    for (const dir of [this.home, this.dataHome, join(this.home, '.config'), join(this.home, '.cache'), runtime]) {
      mkdirSync(dir, { recursive: true, mode: 0o700 });
    }

    // The X server picks a free display itself and writes its number to fd 3.
    let server;
    if (displays > 0) {
      const conf = join(this.root, 'xorg.conf');
      writeFileSync(conf, DUMMY_XORG_CONF);
      server = spawnGroup('Xorg', ['-displayfd', '3', '-config', conf, '-logfile', join(this.root, 'xorg.log'),
        '-nolisten', 'tcp', '-noreset', '-novtswitch', '-sharevts'], {
        stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
      });
    } else {
      server = spawnGroup('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
        stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
      });
    }
    this.children.push(server);
    this.display = ':' + (await readFirstLine(server.stdio[3], displays > 0 ? 'Xorg' : 'Xvfb'));
    if (displays > 0) await arrangeDummyOutputs({ PATH: process.env.PATH, DISPLAY: this.display }, displays);

    const busDir = join(this.root, 'bus');
    mkdirSync(busDir);
    const configFile = join(this.root, 'bus.conf');
    writeFileSync(configFile, busConfig(busDir));
    const bus = spawnGroup('dbus-daemon', ['--config-file=' + configFile, '--nofork', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    this.children.push(bus);
    const busAddress = await readFirstLine(bus.stdout, 'dbus-daemon');

    this.env = {
      PATH: process.env.PATH,
      LANG: process.env.LANG || 'C.UTF-8',
      DISPLAY: this.display,
      DBUS_SESSION_BUS_ADDRESS: busAddress,
      HOME: this.home,
      XDG_DATA_HOME: this.dataHome,
      XDG_CONFIG_HOME: join(this.home, '.config'),
      XDG_CACHE_HOME: join(this.home, '.cache'),
      XDG_RUNTIME_DIR: runtime,
      NO_AT_BRIDGE: '1',
      GDK_BACKEND: 'x11',
      GTK_USE_PORTAL: '0',
    };

    // A window manager that gave up at start (seen now and then on a busy machine) is started
    // again; its own words go to a log that the time-out names.
    const openboxLog = join(this.root, 'openbox.log');
    let openbox = null;
    const startOpenbox = () => {
      const out = openSync(openboxLog, 'a');
      openbox = spawnGroup('openbox', ['--sm-disable'], { env: this.env, stdio: ['ignore', out, out] });
      closeSync(out);
      this.children.push(openbox);
    };
    startOpenbox();
    await waitFor(async () => {
      if ((await runTool('wmctrl', ['-m'], this.env)).code === 0) return true;
      if (openbox.exitCode !== null || openbox.signalCode !== null) startOpenbox();
      return false;
    }, { timeout: SERVICE_START_MS, what: `openbox (see ${openboxLog})` });
    return this;
  }

  /** Starts the reader with `args`; options: { cwd, env, bin, wrap: [prefix command...] }. */
  launch(args = [], { cwd = this.root, env = {}, bin = LEAFMERE_BIN, wrap = [] } = {}) {
    const [file, ...prefix] = wrap.length ? wrap : [bin];
    const argv = wrap.length ? [...prefix, bin, ...args] : args;
    const child = spawnGroup(file, argv, { cwd, env: { ...this.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    const app = new App(child, this);
    this.apps.push(app);
    return app;
  }

  /** Ids of the managed windows whose title is exactly `title` (wmctrl -l). */
  async windows(title = APP_TITLE) {
    const { stdout } = await runTool('wmctrl', ['-l'], this.env);
    return stdout
      .split('\n')
      .map((line) => /^(0x[0-9a-f]+)\s+-?\d+\s+\S+\s(.*)$/.exec(line))
      .filter((m) => m && m[2] === title)
      .map((m) => m[1]);
  }

  /** Resolves with the id of the (first) window titled `title`. */
  async waitForWindow(title = APP_TITLE, { timeout = 30000 } = {}) {
    return waitFor(async () => (await this.windows(title))[0], { timeout, what: `window "${title}"` });
  }

  /** The window's inner (client) geometry in screen pixels: { x, y, width, height }. */
  async windowGeometry(id) {
    const { stdout, code } = await runTool('xwininfo', ['-id', id], this.env);
    if (code !== 0) throw new Error(`no window ${id}`);
    const field = (name) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(stdout)[1]);
    return {
      x: field('Absolute upper-left X'),
      y: field('Absolute upper-left Y'),
      width: field('Width'),
      height: field('Height'),
      mapState: /Map State:\s+(\w+)/.exec(stdout)?.[1],
    };
  }

  /** A PNG of the whole screen, or of one window's area when `id` is given. */
  async screenshot(path, id) {
    const full = id ? path + '.full.png' : path;
    const shot = await runTool('import', ['-window', 'root', full], this.env);
    if (shot.code !== 0) throw new Error('screenshot failed: ' + shot.stderr);
    if (id) {
      const g = await this.windowGeometry(id);
      const crop = await runTool('convert', [full, '-crop', `${g.width}x${g.height}+${g.x}+${g.y}`, '+repage', path]);
      rmSync(full, { force: true });
      if (crop.code !== 0) throw new Error('crop failed: ' + crop.stderr);
    }
    return path;
  }

  /** The number of distinct colours in a window's area: 1 means nothing is painted. */
  async windowColourCount(id) {
    const path = join(this.root, `colours-${Date.now()}.png`);
    await this.screenshot(path, id);
    const { stdout } = await runTool('identify', ['-format', '%k', path]);
    rmSync(path, { force: true });
    return Number(stdout.trim());
  }

  /**
   * Makes window `id` the active one, as a click on it would, and waits until the window manager
   * says so: key presses go to the focused window only.
   */
  async activateWindow(id) {
    await waitFor(async () => {
      // Bounded: --sync waits for the activation, which a window manager may never grant.
      await runTool('xdotool', ['windowactivate', '--sync', id], this.env, { timeout: 5000 });
      const { stdout } = await runTool('xdotool', ['getactivewindow'], this.env);
      return Number(stdout.trim()) === Number(id);
    }, { timeout: 30000, what: `window ${id} active` });
  }

  /** Activates window `id`, then presses `keysym` (xdotool syntax, e.g. "ctrl+o"). */
  async keyToWindow(id, keysym) {
    await this.activateWindow(id);
    // Real key events through XTEST to the focused window: events sent to a window id are
    // synthetic, and GTK ignores those.
    const { code, stderr } = await runTool('xdotool', ['key', '--clearmodifiers', keysym], this.env);
    if (code !== 0) throw new Error(`xdotool key ${keysym}: ${stderr}`);
  }

  /** Activates the window titled `title`, then presses `keysym` (xdotool syntax, e.g. "ctrl+o"). */
  async key(keysym, title = APP_TITLE) {
    await this.keyToWindow(await this.waitForWindow(title), keysym);
  }

  /**
   * Waits until window `id` shows a settled picture: two screenshots `quietMs` apart alike, so
   * no turn, fade, rotation or re-fit is still drawing. With `differentFrom` (a screenshot's
   * path), also until the picture differs from that one, so the change a key asked for has
   * begun. Answers the path of the last screenshot.
   */
  async waitForStillWindow(id, { quietMs = 400, timeout = 30000, differentFrom = null, name = 'still' } = {}) {
    const shots = [join(this.root, `${name}-a.png`), join(this.root, `${name}-b.png`)];
    let turn = 0;
    let previous = null;
    return waitFor(async () => {
      const path = shots[turn++ % 2];
      await this.screenshot(path, id);
      const settled = previous !== null && (await pictureDifference(previous, path)) === 0
        && (differentFrom === null || (await pictureDifference(differentFrom, path)) > 0);
      previous = path;
      return settled ? path : null;
    }, { timeout, interval: quietMs, what: `a settled picture of window ${id}` });
  }

  /** Asks the window manager to close the window titled `title`, as its close button does. */
  async closeWindow(title = APP_TITLE) {
    const { code, stderr } = await runTool('wmctrl', ['-c', title], this.env);
    if (code !== 0) throw new Error(`wmctrl -c ${title}: ${stderr}`);
  }

  get dataFile() {
    return join(this.dataHome, DATA_FOLDER, 'data.json');
  }

  /** data.json's text, or null when there is none. */
  readDataText() {
    return existsSync(this.dataFile) ? readFileSync(this.dataFile, 'utf8') : null;
  }

  /** data.json parsed, or null when there is none. */
  readDataJson() {
    const text = this.readDataText();
    return text ? JSON.parse(text) : null;
  }

  /** Stops every reader, the window manager, the bus and the display, and removes the folder. */
  async stop() {
    for (const app of this.apps) await app.stop();
    for (const child of this.children.reverse()) await stopChild(child);
    rmSync(this.root, { recursive: true, force: true });
  }
}

/**
 * Starts a throw-away desktop; the caller must `await desk.stop()` (t.after / after). With
 * `displays` (1 or 2) it runs on Xorg's dummy driver, whose displays GTK sees as monitors: the
 * primary 1920 × 1080 at 0,0 and a second 1024 × 768 to its right; else on Xvfb (one monitor).
 */
export async function startDesktop(options = {}) {
  const desk = new Desktop();
  try {
    return await desk.start(options);
  } catch (e) {
    await desk.stop();
    throw e;
  }
}

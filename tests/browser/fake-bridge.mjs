// A small stand-in for the host's bridge object, for browser tests of the interface's hosted
// branches. It is installed before any page script runs, as the real shell does.
//
// Document "paths" are server paths such as /fixtures/pages-12.pdf: convertFileSrc answers the
// path itself, so the asset request goes to the test server, and the file commands read
// through it. window.__fakeBridge lets the test look and steer:
//   calls       every invoke/operation as { op, args }, in order
//   saved       the contents of every save_data
//   releaseLoad() lets a held load_data answer (option holdLoad)
//   dispatch(event, payload) delivers a host event ("open-pdf", "drop"…)

/**
 * @param {import('playwright-core').Page} page
 * @param {{ data?: string, version?: string|null, versionError?: string, launchPdf?: string|null,
 *           launchError?: string, holdLoad?: boolean, dialogAnswer?: string|null }} options
 */
export async function installFakeBridge(page, options = {}) {
  await page.addInitScript((opts) => {
    const calls = [];
    const saved = [];
    const handlers = new Map();
    let releaseLoad;
    const loadGate = opts.holdLoad ? new Promise((resolve) => { releaseLoad = resolve; }) : Promise.resolve();
    let launchPdf = opts.launchPdf ?? null;

    const fileResponse = async (path) => {
      const response = await fetch(path);
      if (!response.ok) throw `no such file: ${path}`;
      return response;
    };
    const commands = {
      async load_data() { await loadGate; return opts.data ?? ''; },
      async save_data({ content }) { saved.push(content); return null; },
      async take_launch_pdf() {
        if (opts.launchError) throw opts.launchError;
        const path = launchPdf;
        launchPdf = null; // handed out once
        return path;
      },
      async pdf_file_size({ path }) { return (await (await fileResponse(path)).arrayBuffer()).byteLength; },
      async read_pdf_bytes({ path }) { return Array.from(new Uint8Array(await (await fileResponse(path)).arrayBuffer())); },
      async read_pdf_chunk({ path, offset, len }) {
        return (await (await fileResponse(path)).arrayBuffer()).slice(offset, offset + len);
      },
      // The host watches the open document's file; here the test sends "pdf-changed" itself.
      async watch_pdf() { return null; },
      async unwatch_pdf() { return null; },
    };
    const op = (name, args, answer) => {
      calls.push({ op: name, args });
      return Promise.resolve().then(answer);
    };
    const monitor = {
      name: 'FAKE-0', position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 },
      workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 } }, scaleFactor: 1,
    };

    window.__LEAFMERE__ = {
      invoke: (command, args = {}) => op(command, args, () => {
        if (!commands[command]) throw `unknown command: ${command}`;
        return commands[command](args);
      }),
      listen: (event, handler) => op('event:listen', { event }, () => {
        if (!handlers.has(event)) handlers.set(event, new Set());
        handlers.get(event).add(handler);
        return () => handlers.get(event).delete(handler);
      }),
      onBeforeClose: () => {},
      app: {
        getVersion: () => op('app:version', {}, () => {
          if (opts.versionError) throw opts.versionError;
          return opts.version ?? null;
        }),
        getName: () => op('app:name', {}, () => 'leafmere'),
      },
      dialog: { open: (args) => op('dialog:open', args, () => opts.dialogAnswer ?? null) },
      opener: { openUrl: (url) => op('opener:open_url', { url }, () => null) },
      window: {
        isFullscreen: () => op('window:is_fullscreen', {}, () => false),
        setFullscreen: (on) => op('window:set_fullscreen', { on }, () => null),
        isMaximized: () => op('window:is_maximized', {}, () => false),
        maximize: () => op('window:maximize', {}, () => null),
        unmaximize: () => op('window:unmaximize', {}, () => null),
        setPosition: (position) => op('window:set_position', position, () => null),
        show: () => op('window:show', {}, () => null),
        setFocus: () => op('window:set_focus', {}, () => null),
        scaleFactor: () => op('window:scale_factor', {}, () => 1),
        currentMonitor: () => op('window:current_monitor', {}, () => monitor),
        primaryMonitor: () => op('window:primary_monitor', {}, () => monitor),
        availableMonitors: () => op('window:available_monitors', {}, () => [monitor]),
      },
      path: { convertFileSrc: (path) => path },
      memory: { release: () => { calls.push({ op: 'memory:release', args: {} }); } },
      __dispatch(event, payload) {
        for (const handler of handlers.get(event) ?? []) handler({ event, payload });
      },
    };
    window.__fakeBridge = {
      calls,
      saved,
      releaseLoad: () => releaseLoad?.(),
      dispatch: (event, payload) => window.__LEAFMERE__.__dispatch(event, payload),
      listening: (event) => (handlers.get(event)?.size ?? 0) > 0,
    };
  }, options);
}

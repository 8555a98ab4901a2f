// The host's object in the page, injected before any page script runs. Every call is one JSON
// message { op, label, args } through the "leafmere" script message handler; the host answers
// { ok: true, value } or { ok: false, error } and a failure rejects with the error text.
// Chunks of documents are bytes, which messages cannot carry: they come from the web process's
// byte extension when the host loaded it (read straight into the page's memory, after the host
// has checked the request), else from a POST to the app scheme's reserved bridge path.
(() => {
  'use strict';
  if (window.__LEAFMERE__) return;

  const LABEL = 'main';
  const CHUNK_URL = 'app://main/__bridge/read_pdf_chunk';
  const channel = window.webkit.messageHandlers.leafmere;

  const errorText = (e) => (e instanceof Error ? e.message : String(e));

  function call(op, args = {}) {
    let sent;
    try {
      sent = channel.postMessage(JSON.stringify({ op, label: LABEL, args }));
    } catch (e) {
      return Promise.reject(errorText(e));
    }
    return Promise.resolve(sent).then(
      (reply) => {
        const answer = JSON.parse(reply);
        if (answer.ok) return answer.value;
        throw answer.error;
      },
      (e) => {
        throw errorText(e);
      },
    );
  }

  async function readChunkByScheme(args) {
    let response;
    try {
      response = await fetch(CHUNK_URL, { method: 'POST', body: JSON.stringify(args ?? {}) });
    } catch (e) {
      throw errorText(e);
    }
    if (!response.ok) throw (await response.text()) || `read_pdf_chunk failed (${response.status})`;
    return response.arrayBuffer();
  }

  // The byte extension's object (see host/webext/page_binding.h), taken at document start and
  // removed from the page: scripts reach it only through this bridge. The host checks every
  // request it makes exactly as it checks the app-scheme route's, with the same refusals.
  let fast = takeFastBytes();

  function takeFastBytes() {
    const binding = window.__leafmereBytes;
    try {
      delete window.__leafmereBytes;
    } catch {
      // not ours to remove; still unused by anyone else
    }
    const usable = binding && typeof binding.readChunk === 'function' && typeof binding.openAsset === 'function';
    return usable ? binding : null;
  }

  // One request through the extension: resolves { kind, values } with kind "ok", "refused" (the
  // host's or the read's answer) or "unavailable" (the host could not be asked).
  function askFast(method, ...args) {
    return new Promise((resolve) => {
      try {
        fast[method](...args, (kind, ...values) => resolve({ kind, values }));
      } catch (e) {
        resolve({ kind: 'unavailable', values: [errorText(e)] });
      }
    });
  }

  function dropFast(reason) {
    console.warn('byte extension unavailable, reading through the app scheme:', reason);
    fast = null;
  }

  // The extension writes only into staging arrays of the bridge's own, which the engine then
  // pins in place; every piece is copied from there into a buffer the caller owns, which stays
  // free to be handed to a worker (PDF.js moves a document's bytes to its worker). Each read in
  // flight has a staging array to itself (two openings may read at once), taken from a pool
  // and given back once its piece is copied out; the pool is let go soon after the last read.
  // A staging array is the "one piece" a read holds besides the document.
  const MAX_CHUNK = 33554432;
  const ASSET_PIECE = 16777216;
  const STAGING_IDLE_MS = 2000;
  const stagingPool = [];
  let stagingTimer = 0;

  // A staging array with room for `len` bytes, or none for a length the host cannot accept
  // (it is refused before a byte moves).
  function takeStaging(len) {
    const room = Number.isSafeInteger(len) && len > 0 && len <= MAX_CHUNK ? len : 0;
    const fit = stagingPool.findIndex((array) => array.byteLength >= room);
    return fit >= 0 ? stagingPool.splice(fit, 1)[0] : new Uint8Array(room);
  }

  function giveBackStaging(array) {
    stagingPool.push(array);
    clearTimeout(stagingTimer);
    stagingTimer = setTimeout(() => stagingPool.splice(0), STAGING_IDLE_MS);
  }

  // One piece through the extension, handed to `use` as a view of a staging array while that
  // array is reserved for it; null when the extension could not serve (the app scheme serves
  // from then on).
  async function fastPiece(args, use) {
    const staging = takeStaging(args?.len);
    try {
      const room = staging.subarray(0, Number(args?.len) || 0);
      const { kind, values } = await askFast('readChunk', JSON.stringify(args ?? {}), room);
      if (kind === 'ok') return use(room.subarray(0, values[0]));
      if (kind === 'refused') throw values[0];
      dropFast(values[0]);
      return null;
    } finally {
      giveBackStaging(staging);
    }
  }

  async function readChunk(args) {
    const buffer = fast ? await fastPiece(args, (piece) => piece.slice().buffer) : null;
    return buffer ?? readChunkByScheme(args);
  }

  // read_pdf_chunk into the start of `target` (a Uint8Array, at least `len` long); answers the
  // count. Saves the caller a buffer per piece.
  async function readChunkInto(args, target) {
    if (!(target instanceof Uint8Array)) throw 'read_pdf_chunk: the target must be a Uint8Array';
    const copy = (piece) => {
      if (piece.byteLength > target.byteLength) throw 'read_pdf_chunk: the target holds fewer than len bytes';
      target.set(piece);
      return piece.byteLength;
    };
    const count = fast ? await fastPiece(args, copy) : null;
    return count ?? copy(new Uint8Array(await readChunkByScheme(args)));
  }

  // A GET of an asset address, answering the part of a Response the reader uses. The host
  // applies the asset scheme's rules and statuses whichever way the bytes travel.
  async function fetchAsset(url) {
    if (fast) {
      const { kind, values } = await askFast('openAsset', String(url));
      if (kind === 'ok') return assetAnswer(200, () => readAsset(values[0], values[1]), '');
      if (kind === 'refused') return assetAnswer(values[0], async () => new ArrayBuffer(0), values[1]);
      dropFast(values[0]);
    }
    return fetch(url);
  }

  const assetAnswer = (status, arrayBuffer, text) => ({
    ok: status >= 200 && status < 300,
    status,
    arrayBuffer,
    text: async () => text,
  });

  // The approved file into one buffer of the size the host gave, piece by piece through the
  // staging array, letting the page's other work in between pieces. A read failure rejects, as
  // a broken response body does.
  async function readAsset(size, reader) {
    try {
      const body = new Uint8Array(size);
      let offset = 0;
      while (offset < size) {
        if (offset > 0) await new Promise((resolve) => setTimeout(resolve, 0));
        const staging = takeStaging(Math.min(size - offset, ASSET_PIECE));
        try {
          // Read and copied out at once: nothing else can touch the staging array meanwhile.
          const count = reader.read(staging, offset);
          if (count === 0) break; // the file shrank since: the body ends here
          body.set(staging.subarray(0, count), offset);
          offset += count;
        } finally {
          giveBackStaging(staging);
        }
      }
      return offset === size ? body.buffer : body.buffer.slice(0, offset);
    } catch (e) {
      throw new TypeError(`asset read failed: ${errorText(e)}`);
    } finally {
      reader.close();
    }
  }

  function invoke(command, args = {}) {
    if (command === 'read_pdf_chunk') return readChunk(args);
    return call('invoke', { command, args });
  }

  // event name → Set of handlers. The host holds back events until the page listens for them.
  const listeners = new Map();

  function listen(event, handler) {
    if (typeof handler !== 'function') return Promise.reject('listen: handler must be a function');
    let handlers = listeners.get(event);
    if (!handlers) listeners.set(event, (handlers = new Set()));
    // A handler registered twice is called once per registration, like any other emitter.
    const entry = { handler };
    handlers.add(entry);
    const unlisten = () => {
      handlers.delete(entry);
      if (handlers.size === 0 && listeners.get(event) === handlers) {
        listeners.delete(event);
        call('event:unlisten', { event }).catch(() => {});
      }
    };
    return call('event:listen', { event }).then(() => unlisten);
  }

  function dispatch(event, payload) {
    const handlers = listeners.get(event);
    if (!handlers) return false;
    for (const { handler } of [...handlers]) {
      try {
        const result = handler({ event, payload });
        if (result && typeof result.catch === 'function') {
          result.catch((e) => console.error(`event ${event} handler failed`, e));
        }
      } catch (e) {
        console.error(`event ${event} handler failed`, e);
      }
    }
    return true;
  }

  // Functions the page wants finished before its window closes (the store's flush).
  const beforeClose = new Set();

  function onBeforeClose(fn) {
    if (typeof fn !== 'function') throw new TypeError('onBeforeClose: not a function');
    beforeClose.add(fn);
    return () => beforeClose.delete(fn);
  }

  async function runBeforeClose() {
    const results = await Promise.allSettled([...beforeClose].map((fn) => fn()));
    for (const r of results) {
      if (r.status === 'rejected') console.error('before close failed', r.reason);
    }
    return true;
  }

  const host = {
    invoke,
    listen,
    onBeforeClose,
    app: {
      getVersion: () => call('app:version'),
      getName: () => call('app:name'),
      getIdentifier: () => call('app:identifier'),
    },
    dialog: {
      open: (options = {}) => call('dialog:open', options ?? {}),
    },
    opener: {
      openUrl: (url) => call('opener:open_url', { url: String(url) }),
    },
    window: {
      isFullscreen: () => call('window:is_fullscreen'),
      setFullscreen: (fullscreen) => call('window:set_fullscreen', { fullscreen: !!fullscreen }),
      isMaximized: () => call('window:is_maximized'),
      maximize: () => call('window:maximize'),
      unmaximize: () => call('window:unmaximize'),
      setPosition: ({ x, y } = {}) => call('window:set_position', { x, y }),
      show: () => call('window:show'),
      setFocus: () => call('window:set_focus'),
      scaleFactor: () => call('window:scale_factor'),
      currentMonitor: () => call('window:current_monitor'),
      primaryMonitor: () => call('window:primary_monitor'),
      availableMonitors: () => call('window:available_monitors'),
    },
    path: {
      convertFileSrc: (path) => 'asset://localhost/' + encodeURIComponent(path),
    },
    bytes: {
      readChunkInto,
      fetchAsset,
      // "extension" while the byte extension serves reads, else "scheme".
      route: () => (fast ? 'extension' : 'scheme'),
    },
    __dispatch: dispatch,
    __beforeClose: runBeforeClose,
  };

  Object.freeze(host.app);
  Object.freeze(host.dialog);
  Object.freeze(host.opener);
  Object.freeze(host.window);
  Object.freeze(host.path);
  Object.freeze(host.bytes);
  Object.defineProperty(window, '__LEAFMERE__', {
    value: Object.freeze(host),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();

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
  const PRINT_URL = 'app://main/__bridge/print_document';
  const channel = window.webkit.messageHandlers.leafmere;

  const errorText = (e) => (e instanceof Error ? e.message : String(e));

  function fromBase64(text) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text).buffer;
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
    return bytes.buffer;
  }

  function call(op, args = {}) {
    let sent;
    try {
      sent = channel.postMessage(JSON.stringify({ op, label: LABEL, args }));
    } catch (e) {
      return Promise.reject(errorText(e));
    }
    return Promise.resolve(sent).then(
      (reply) => {
        // A reply dropped by the host without an answer arrives as undefined.
        if (typeof reply !== 'string') throw `${op}: the host gave no answer`;
        const answer = JSON.parse(reply);
        // Bytes come as base64 and go to the caller as an ArrayBuffer.
        if (answer.ok && typeof answer.base64 === 'string') return fromBase64(answer.base64);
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

  // The extension writes only into a staging array of the bridge's own, which the engine then
  // pins in place; every piece is copied from there into a buffer the caller owns, which stays
  // free to be handed to a worker (PDF.js moves a document's bytes to its worker). Pieces are
  // small enough that the copy finds them still in the processor's cache, and each is read and
  // copied out in one go, so no two reads ever share the array. It is let go when idle.
  const STAGING_BYTES = 1048576;
  const YIELD_EVERY = 16777216; // a whole file is read in stretches, letting the page work between
  const STAGING_IDLE_MS = 2000;
  let staging = null;
  let stagingTimer = 0;

  function takeStaging() {
    clearTimeout(stagingTimer);
    stagingTimer = setTimeout(() => (staging = null), STAGING_IDLE_MS);
    return (staging ??= new Uint8Array(STAGING_BYTES));
  }

  // Up to `len` bytes of an approved read into `target` from `at`, through the staging array;
  // answers the count, fewer when the file ends first. Throws the system's text.
  function copyThrough(reader, target, at, len) {
    const room = takeStaging();
    let count = 0;
    while (count < len) {
      const got = reader.read(room.subarray(0, Math.min(room.length, len - count)), at + count);
      if (got === 0) break;
      target.set(room.subarray(0, got), at + count);
      count += got;
    }
    return count;
  }

  // One piece through the extension into `target` (made by `makeTarget(len)` once the host has
  // said yes); answers the count, or null when the extension could not serve (the app scheme
  // serves from then on).
  async function fastPiece(args, makeTarget) {
    const sent = JSON.stringify(args ?? {});
    const { kind, values } = await askFast('readChunk', sent);
    if (kind === 'refused') throw values[0];
    if (kind !== 'ok') {
      dropFast(values[0]);
      return null;
    }
    const reader = values[0];
    try {
      // The length the host approved, as it was sent.
      const { len } = JSON.parse(sent);
      const target = makeTarget(len);
      return { target, count: copyThrough(reader, target, 0, len) };
    } finally {
      reader.close();
    }
  }

  async function readChunk(args) {
    const read = fast ? await fastPiece(args, (len) => new Uint8Array(len)) : null;
    if (!read) return readChunkByScheme(args);
    const { target, count } = read;
    return count === target.length ? target.buffer : target.slice(0, count).buffer;
  }

  const tooSmall = 'read_pdf_chunk: the target holds fewer than len bytes';

  // read_pdf_chunk into the start of `target` (a Uint8Array, at least `len` long); answers the
  // count. Saves the caller a buffer per piece.
  async function readChunkInto(args, target) {
    if (!(target instanceof Uint8Array)) throw 'read_pdf_chunk: the target must be a Uint8Array';
    const read = fast
      ? await fastPiece(args, (len) => {
          if (len > target.length) throw tooSmall;
          return target;
        })
      : null;
    if (read) return read.count;
    const sent = JSON.stringify(args ?? {});
    const bytes = new Uint8Array(await readChunkByScheme(JSON.parse(sent)));
    if (JSON.parse(sent).len > target.length) throw tooSmall;
    target.set(bytes);
    return bytes.byteLength;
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

  // The approved file into one buffer of the size the host gave. A read failure rejects, as a
  // broken response body does.
  async function readAsset(size, reader) {
    try {
      const body = new Uint8Array(size);
      let offset = 0;
      while (offset < size) {
        if (offset > 0) await new Promise((resolve) => setTimeout(resolve, 0));
        const want = Math.min(YIELD_EVERY, size - offset);
        const count = copyThrough(reader, body, offset, want);
        offset += count;
        if (count < want) break; // the file shrank since: the body ends here
      }
      return offset === size ? body.buffer : body.buffer.slice(0, offset);
    } catch (e) {
      throw new TypeError(`asset read failed: ${errorText(e)}`);
    } finally {
      reader.close();
    }
  }

  // A document without a path travels as the body of a POST (a message is bounded at 8 MiB),
  // its other arguments in the address; the host checks them as it checks a message's. A locked
  // document's password goes in a header, never in the address.
  async function printBytes({ bytes, password, ...args }) {
    let response;
    try {
      const url = `${PRINT_URL}?args=${encodeURIComponent(JSON.stringify(args))}`;
      const headers = password ? { 'X-Leafmere-Password': encodeURIComponent(password) } : {};
      response = await fetch(url, { method: 'POST', body: bytes, headers });
    } catch (e) {
      throw errorText(e);
    }
    if (!response.ok) throw (await response.text()) || `print_document failed (${response.status})`;
    return response.json();
  }

  // read_pdf_bytes's bound, the same as a chunk's: the answer is held whole in the page.
  const WHOLE_FILE_MAX = 33554432;

  // The whole file, read in pieces as any document is: the host takes a message's reply on its
  // main loop, so as a message it answers only small files whole (host/commands/pdf_files.h).
  async function readWholeFile(args) {
    const path = args?.path;
    // A first byte asks the PDF test before anything else is said of the file.
    await readChunk({ path, offset: 0, len: 1 });
    const size = await call('invoke', { command: 'pdf_file_size', args: { path } });
    if (size > WHOLE_FILE_MAX) {
      throw `file too large for read_pdf_bytes (over ${WHOLE_FILE_MAX} bytes): read it with read_pdf_chunk`;
    }
    const body = new Uint8Array(size);
    let offset = 0;
    while (offset < size) {
      const count = await readChunkInto({ path, offset, len: size - offset }, body.subarray(offset));
      if (count === 0) break; // the file shrank since it was measured
      offset += count;
    }
    return offset === size ? body : body.slice(0, offset);
  }

  function invoke(command, args = {}) {
    if (command === 'read_pdf_chunk') return readChunk(args);
    if (command === 'print_document' && args?.bytes != null) return printBytes(args);
    // The command answers the array of byte values.
    if (command === 'read_pdf_bytes') return readWholeFile(args).then((bytes) => Array.from(bytes));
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

  // Functions the page wants finished before its window closes (the store's flush). One may
  // answer a text for the user, shown by the host once the window has gone.
  const beforeClose = new Set();

  function onBeforeClose(fn) {
    if (typeof fn !== 'function') throw new TypeError('onBeforeClose: not a function');
    beforeClose.add(fn);
    return () => beforeClose.delete(fn);
  }

  // Answers true, or the first text a function answered: what the host tells the user as the
  // window goes (changes that could not be saved).
  async function runBeforeClose() {
    const results = await Promise.allSettled([...beforeClose].map((fn) => fn()));
    let notice = null;
    for (const r of results) {
      if (r.status === 'rejected') console.error('before close failed', r.reason);
      else if (typeof r.value === 'string' && r.value !== '' && notice === null) notice = r.value;
    }
    return notice ?? true;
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
    memory: {
      // A full collection of the page's heap now, and the freed pages back to the system: the
      // engine otherwise waits for the heap to grow again before it collects. Nothing without
      // the byte extension.
      release: () => {
        if (fast && typeof fast.collect === 'function') fast.collect();
      },
      // The page heap's figures from the engine (the memory benches), or null.
      statistics: () => (fast && typeof fast.heapStatistics === 'function' ? JSON.parse(fast.heapStatistics()) : null),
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
  Object.freeze(host.memory);
  Object.defineProperty(window, '__LEAFMERE__', {
    value: Object.freeze(host),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();

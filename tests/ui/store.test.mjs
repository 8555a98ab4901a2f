import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { createStore, SAVE_DELAY_MS } from '../../ui/reader/store/core.js';
import { hostBackend, legacySource, localStorageBackend } from '../../ui/reader/store/backend.js';
import { attachFlushTriggers } from '../../ui/reader/store/triggers.js';
import {
  appendLangRequest,
  documentKey,
  normaliseData,
  paperSetting,
  restoredPosition,
  spreadSetting,
  turnStyleSetting,
} from '../../ui/reader/store/format.js';

const FIRST_WRITE = '{"progress":{},"recents":[],"settings":{},"migrated":true}';

/** A Storage look-alike: insertion-ordered keys, string values, counts reads. */
class MemoryStorage {
  constructor(entries = {}) {
    this.map = new Map(Object.entries(entries));
    this.reads = 0;
  }
  get length() { return this.map.size; }
  key(i) { return [...this.map.keys()][i] ?? null; }
  getItem(k) { this.reads += 1; return this.map.has(k) ? this.map.get(k) : null; }
  setItem(k, v) { this.map.set(k, String(v)); }
}

/**
 * A store over an in-memory data file. `read` may be text or a function
 * (throw to fail); `failWrites` makes writes reject.
 */
function makeStore({ read = '', legacy = {}, failWrites = 0 } = {}) {
  const writes = [];
  const logs = [];
  const notices = [];
  let failuresLeft = failWrites;
  const legacyStorage = new MemoryStorage(legacy);
  const store = createStore({
    backend: {
      read: async () => (typeof read === 'function' ? read() : read),
      write: async (text) => {
        if (failuresLeft > 0) {
          failuresLeft -= 1;
          throw new Error('No space left on device (os error 28)');
        }
        writes.push(text);
      },
    },
    legacy: legacySource(() => legacyStorage),
    logger: { error: (...args) => logs.push(args) },
    notices: { failed: (reason) => notices.push(`failed: ${reason}`), recovered: () => notices.push('recovered') },
  });
  return { store, writes, logs, notices, legacyStorage };
}

const labels = (logs) => logs.map(([label]) => label);

describe('store init', () => {
  test('a first boot writes exactly the empty store, once, 400 ms after init', async (t) => {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const { store, writes, logs } = makeStore({ read: '' });
    await store.init();
    t.mock.timers.tick(SAVE_DELAY_MS - 1);
    assert.deepEqual(writes, []);
    t.mock.timers.tick(1);
    assert.deepEqual(writes, [FIRST_WRITE]);
    t.mock.timers.tick(10_000);
    assert.equal(writes.length, 1);
    assert.deepEqual(logs, []);
  });

  test('damaged text is logged, the defaults stand and the migration still writes them', async (t) => {
    for (const text of ['{"progress":', 'not json', '[1,2]', '42', 'null', '"text"']) {
      t.mock.timers.enable({ apis: ['setTimeout'] });
      const { store, writes, logs } = makeStore({ read: text });
      await store.init();
      assert.deepEqual(labels(logs), ['store load failed'], text);
      t.mock.timers.tick(SAVE_DELAY_MS);
      assert.deepEqual(writes, [FIRST_WRITE], text);
      t.mock.timers.reset();
    }
  });

  test('a read that fails is logged and never followed by a write over the unread file', async (t) => {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const { store, writes, logs } = makeStore({ read: () => { throw new Error('bridge gone'); } });
    await store.init();
    assert.deepEqual(store.data, { progress: {}, recents: [], settings: {}, migrated: true });
    store.data.settings.turnStyle = 'curl';
    t.mock.timers.tick(SAVE_DELAY_MS);
    assert.equal(await store.flush(), false);
    assert.deepEqual(writes, []);
    assert.deepEqual(labels(logs), ['store load failed', 'store save failed', 'store save failed']);
    assert.equal(store.data.settings.turnStyle, 'curl');
  });

  test('fields of the wrong kind fall back to their defaults, in place', async () => {
    const { store } = makeStore({
      read: JSON.stringify({
        settings: 'dark',
        recents: { path: '/a.pdf' },
        progress: [1, 2],
        langRequests: 'fr',
        migrated: true,
      }),
    });
    await store.init();
    assert.deepEqual(store.data, { progress: {}, recents: [], settings: {}, migrated: true });
    for (const missing of ['{"progress":null,"migrated":true}', '{"migrated":true}']) {
      const { store: other } = makeStore({ read: missing });
      await other.init();
      assert.deepEqual(other.data.progress, {});
    }
  });

  test('unusable entries inside progress and recents are dropped, good ones kept whole', async () => {
    const { store } = makeStore({
      read: JSON.stringify({
        progress: {
          'a.pdf|1': { page: 3, zoom: 1.5, ts: 5, bookmarks: [2, 9] },
          'b.pdf|2': 7,
          'c.pdf|3': null,
          'd.pdf|4': { page: 2, bookmarks: 'x' },
        },
        recents: [{ path: '/a.pdf', name: 'a.pdf', ts: 1, thumb: 'data:image/jpeg;base64,AA' }, 'junk', { name: 'no path' }],
        settings: { turnStyle: 'curl', spread: true, locale: 'fr' },
        migrated: true,
      }),
    });
    await store.init();
    assert.deepEqual(store.data.progress, {
      'a.pdf|1': { page: 3, zoom: 1.5, ts: 5, bookmarks: [2, 9] },
      'd.pdf|4': { page: 2 },
    });
    assert.deepEqual(store.data.recents, [{ path: '/a.pdf', name: 'a.pdf', ts: 1, thumb: 'data:image/jpeg;base64,AA' }]);
    assert.deepEqual(store.data.settings, { turnStyle: 'curl', spread: true, locale: 'fr' });
  });

  test('unknown top-level fields are written back unchanged, after the known ones', async () => {
    const { store, writes } = makeStore({
      read: '{"zeta":{"nested":[1,{"b":2}]},"migrated":true,"settings":{"spread":true},"__proto__":{"polluted":1}}',
    });
    await store.init();
    assert.equal(Object.getPrototypeOf(store.data), Object.prototype);
    assert.equal({}.polluted, undefined);
    await store.flush();
    assert.deepEqual(writes, [
      '{"progress":{},"recents":[],"settings":{"spread":true},"zeta":{"nested":[1,{"b":2}]},"migrated":true,"__proto__":{"polluted":1}}',
    ]);
  });

  test('a data file that an editor saved with a byte-order mark keeps its history', async (t) => {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const { store, writes, logs } = makeStore({
      read: '\uFEFF{"progress":{"a.pdf|1":{"page":3}},"recents":[],"settings":{},"migrated":true}',
    });
    await store.init();
    assert.deepEqual(logs, []);
    assert.deepEqual(store.data.progress, { 'a.pdf|1': { page: 3 } });
    t.mock.timers.tick(10 * SAVE_DELAY_MS);
    assert.deepEqual(writes, []);
  });

  test('a store already migrated schedules no write and reads no legacy key', async (t) => {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const { store, writes, legacyStorage } = makeStore({
      read: '{"progress":{},"recents":[],"settings":{},"migrated":true}',
      legacy: { 'tovaro:progress:a.pdf|1': '{"page":4}', 'tovaro:recents': '[{"path":"/a.pdf","name":"a.pdf","ts":1}]' },
    });
    await store.init();
    t.mock.timers.tick(10 * SAVE_DELAY_MS);
    assert.deepEqual(writes, []);
    assert.equal(legacyStorage.reads, 0);
    assert.deepEqual(store.data.progress, {});
  });
});

describe('legacy import', () => {
  const GUIDE = 'tovaro:progress:Guide.pdf|1048576';

  test('progress keys fill only missing (or false-like) records; recents only an empty list', async () => {
    const cases = [
      {
        name: 'empty store takes everything',
        stored: '',
        legacy: { [GUIDE]: '{"page":12,"zoom":1.25,"ts":99}', 'tovaro:recents': '[{"path":"/d/Guide.pdf","name":"Guide.pdf","ts":7}]' },
        progress: { 'Guide.pdf|1048576': { page: 12, zoom: 1.25, ts: 99 } },
        recents: [{ path: '/d/Guide.pdf', name: 'Guide.pdf', ts: 7 }],
      },
      {
        name: 'existing record and recents win',
        stored: '{"progress":{"Guide.pdf|1048576":{"page":3}},"recents":[{"path":"/x.pdf","name":"x.pdf","ts":1}]}',
        legacy: { [GUIDE]: '{"page":12}', 'tovaro:recents': '[{"path":"/d/Guide.pdf","name":"Guide.pdf","ts":7}]' },
        progress: { 'Guide.pdf|1048576': { page: 3 } },
        recents: [{ path: '/x.pdf', name: 'x.pdf', ts: 1 }],
      },
      {
        name: 'a null record is replaced',
        stored: '{"progress":{"Guide.pdf|1048576":null}}',
        legacy: { [GUIDE]: '{"page":12}' },
        progress: { 'Guide.pdf|1048576': { page: 12 } },
        recents: [],
      },
      {
        name: 'JSON of the wrong kind is skipped, the rest imported',
        stored: '',
        legacy: { 'tovaro:progress:a.pdf|1': '5', 'tovaro:progress:b.pdf|2': '{"page":2}', 'tovaro:recents': '{"path":"/a.pdf"}' },
        progress: { 'b.pdf|2': { page: 2 } },
        recents: [],
      },
      {
        name: 'a value that is not JSON ends the import; what came before stays',
        stored: '',
        legacy: {
          'tovaro:progress:a.pdf|1': '{"page":2}',
          'tovaro:progress:b.pdf|2': '{page:',
          'tovaro:progress:c.pdf|3': '{"page":4}',
          'tovaro:recents': '[{"path":"/a.pdf","name":"a.pdf","ts":1}]',
        },
        progress: { 'a.pdf|1': { page: 2 } },
        recents: [],
      },
      {
        name: 'unrelated keys are ignored',
        stored: '',
        legacy: { 'other:progress:a.pdf|1': '{"page":2}', 'tovaro:store': 'whatever' },
        progress: {},
        recents: [],
      },
    ];
    for (const c of cases) {
      const { store, legacyStorage } = makeStore({ read: c.stored, legacy: c.legacy });
      const before = new Map(legacyStorage.map);
      await store.init();
      assert.deepEqual(store.data.progress, c.progress, c.name);
      assert.deepEqual(store.data.recents, c.recents, c.name);
      assert.equal(store.data.migrated, true, c.name);
      assert.deepEqual(legacyStorage.map, before, `${c.name}: legacy keys untouched`);
    }
  });

  test('after the import has run, later changes to the legacy keys are never read', async () => {
    const { store, legacyStorage } = makeStore({ legacy: { 'tovaro:progress:a.pdf|1': '{"page":2}' } });
    await store.init();
    legacyStorage.setItem('tovaro:progress:b.pdf|2', '{"page":9}');
    const readsBefore = legacyStorage.reads;
    store.migrate();
    assert.equal(legacyStorage.reads, readsBefore);
    assert.deepEqual(Object.keys(store.data.progress), ['a.pdf|1']);
  });

  test('a storage that cannot be used ends the import silently', async () => {
    const logs = [];
    const store = createStore({
      backend: { read: () => '', write: () => {} },
      legacy: legacySource(() => { throw new Error('SecurityError'); }),
      logger: { error: (...a) => logs.push(a) },
    });
    await store.init();
    assert.equal(store.data.migrated, true);
    assert.deepEqual(logs, []);
  });
});

describe('store writes', () => {
  async function migratedStore(t, options = {}) {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const made = makeStore({ read: FIRST_WRITE, ...options });
    await made.store.init();
    return made;
  }

  test('a burst of saves makes one write, 400 ms after the last, carrying every change', async (t) => {
    const { store, writes } = await migratedStore(t);
    store.data.settings.turnStyle = 'curl';
    store.save();
    t.mock.timers.tick(300);
    store.data.settings.spread = true;
    store.save();
    t.mock.timers.tick(300);
    store.save();
    t.mock.timers.tick(SAVE_DELAY_MS - 1);
    assert.deepEqual(writes, []);
    t.mock.timers.tick(1);
    assert.deepEqual(writes, ['{"progress":{},"recents":[],"settings":{"turnStyle":"curl","spread":true},"migrated":true}']);
    t.mock.timers.tick(10_000);
    assert.equal(writes.length, 1);
  });

  test('flush writes at once and cancels the scheduled write', async (t) => {
    const { store, writes } = await migratedStore(t);
    store.data.recents.unshift({ path: '/b.pdf', name: 'b.pdf', ts: 3 });
    store.save();
    store.flush();
    assert.equal(writes.length, 1);
    t.mock.timers.tick(10_000);
    assert.equal(writes.length, 1);
    assert.equal(JSON.parse(writes[0]).recents[0].path, '/b.pdf');
  });

  test('a failing write is logged, keeps the data, and the next write carries them', async (t) => {
    const { store, writes, logs } = await migratedStore(t, { failWrites: 1 });
    store.data.progress['a.pdf|1'] = { page: 5, zoom: 1, ts: 1 };
    assert.equal(await store.flush(), false);
    assert.deepEqual(labels(logs), ['store save failed']);
    assert.deepEqual(writes, []);
    store.data.settings.locale = 'de';
    store.save();
    t.mock.timers.tick(SAVE_DELAY_MS);
    await Promise.resolve();
    assert.deepEqual(JSON.parse(writes[0]), {
      progress: { 'a.pdf|1': { page: 5, zoom: 1, ts: 1 } },
      recents: [],
      settings: { locale: 'de' },
      migrated: true,
    });
  });

  test('failing writes are told once with the reason, a later success once; the close is told too', async (t) => {
    const { store, writes, notices } = await migratedStore(t, { failWrites: 3 });
    store.data.progress['a.pdf|1'] = { page: 7, bookmarks: [2, 3] };
    assert.equal(await store.flush(), false);
    store.save();
    t.mock.timers.tick(SAVE_DELAY_MS);
    await Promise.resolve();
    assert.deepEqual(notices, ['failed: No space left on device (os error 28)'], 'told once, not per write');
    assert.equal(store.saveError, 'No space left on device (os error 28)');

    // Closing while the writes fail answers the host a text to show.
    let beforeClose = null;
    attachFlushTriggers(store, { bridge: { onBeforeClose: (fn) => { beforeClose = fn; } }, closeNotice: (reason) => `closed unsaved: ${reason}` });
    assert.equal(await beforeClose(), 'closed unsaved: No space left on device (os error 28)');

    assert.equal(await store.flush(), true);
    assert.equal(JSON.parse(writes[0]).progress['a.pdf|1'].page, 7, 'the data were kept in memory');
    assert.deepEqual(notices, ['failed: No space left on device (os error 28)', 'recovered']);
    assert.equal(store.saveError, null);
    assert.equal(await store.flush(), true);
    assert.equal(notices.length, 2);
  });
});

describe('store backends', () => {
  test('host backend: load_data text in, save_data with content out, failures as rejections', async () => {
    const calls = [];
    const answers = { load_data: 'TEXT', save_data: null };
    const invoke = async (cmd, args) => {
      calls.push([cmd, args]);
      if (cmd in answers) return answers[cmd];
      throw new Error('unknown command');
    };
    const backend = hostBackend(invoke);
    assert.equal(await backend.read(), 'TEXT');
    await backend.write('{"a":1}');
    assert.deepEqual(calls, [['load_data', {}], ['save_data', { content: '{"a":1}' }]]);
    answers.load_data = { not: 'text' };
    await assert.rejects(backend.read());
    const failing = hostBackend(async () => { throw 'Permission denied (os error 13)'; });
    await assert.rejects(failing.write('x'), /os error 13/);
  });

  test('local storage backend: "tovaro:store", written synchronously, missing reads as empty', () => {
    const storage = new MemoryStorage();
    const backend = localStorageBackend(() => storage);
    assert.equal(backend.read(), '');
    backend.write('{"x":1}');
    assert.equal(storage.map.get('tovaro:store'), '{"x":1}');
    assert.equal(backend.read(), '{"x":1}');
  });

  test('a full local storage is logged as a failed save', async () => {
    const logs = [];
    const store = createStore({
      backend: localStorageBackend(() => ({ setItem() { throw new Error('QuotaExceededError'); } })),
      legacy: legacySource(() => new MemoryStorage()),
      logger: { error: (...a) => logs.push(a) },
    });
    assert.equal(await store.flush(), false);
    assert.deepEqual(labels(logs), ['store save failed']);
  });
});

describe('flush triggers', () => {
  test('pagehide, a hidden document and the host closing the window flush; a visible document does not', async () => {
    let flushes = 0;
    const store = { flush: async () => { flushes += 1; return true; } };
    const win = new EventTarget();
    const doc = Object.assign(new EventTarget(), { visibilityState: 'visible' });
    let beforeClose = null;
    attachFlushTriggers(store, { win, doc, bridge: { onBeforeClose: (fn) => { beforeClose = fn; } } });

    doc.dispatchEvent(new Event('visibilitychange'));
    assert.equal(flushes, 0);
    doc.visibilityState = 'hidden';
    doc.dispatchEvent(new Event('visibilitychange'));
    assert.equal(flushes, 1);
    win.dispatchEvent(new Event('pagehide'));
    assert.equal(flushes, 2);
    assert.equal(await beforeClose(), true, 'the host is handed the write to wait for');
    assert.equal(flushes, 3);

    assert.doesNotThrow(() => attachFlushTriggers(store, { win, doc, bridge: {} }));
  });
});

describe('reading stored values back', () => {
  test('restoredPosition', () => {
    const cases = [
      [undefined, 10, { page: 1, zoom: 1 }],
      [{}, 10, { page: 1, zoom: 1 }],
      [{ bookmarks: [3] }, 10, { page: 1, zoom: 1 }],
      [{ page: 7, zoom: 2 }, 10, { page: 7, zoom: 2 }],
      [{ page: 10, zoom: 0.5 }, 10, { page: 10, zoom: 0.5 }],
      [{ page: 11, zoom: 1.5 }, 10, { page: 1, zoom: 1.5 }],
      [{ page: 0 }, 10, { page: 1, zoom: 1 }],
      [{ page: 2.5 }, 10, { page: 1, zoom: 1 }],
      [{ page: '3' }, 10, { page: 1, zoom: 1 }],
      [{ page: 2, zoom: 0 }, 10, { page: 2, zoom: 1 }],
      [{ zoom: 'big' }, 10, { page: 1, zoom: 1 }],
      [{ zoom: -2 }, 10, { page: 1, zoom: 1 }],
      [{ zoom: 40 }, 10, { page: 1, zoom: 4 }],
      [{ zoom: 0.1 }, 10, { page: 1, zoom: 0.5 }],
    ];
    for (const [record, count, expected] of cases) {
      assert.deepEqual(restoredPosition(record, count), expected, JSON.stringify(record));
    }
  });

  test('settings read with their fallbacks', () => {
    for (const [value, style] of [['curl', 'curl'], ['slide', 'slide'], ['CURL', 'slide'], [1, 'slide'], [undefined, 'slide']]) {
      assert.equal(turnStyleSetting({ turnStyle: value }), style);
    }
    for (const [value, on] of [[true, true], [false, false], [0, false], ['', false], [null, false], [undefined, false]]) {
      assert.equal(spreadSetting({ spread: value }), on);
    }
    assert.equal(turnStyleSetting(undefined), 'slide');
  });

  test('paper: a stored choice wins over the system, an unknown one is dropped and the system followed', () => {
    const cases = [
      // stored, system dark, kept after normalising, in force
      ['night', false, 'night', 'night'],
      ['day', true, 'day', 'day'],
      [undefined, true, undefined, 'night'],
      [undefined, false, undefined, 'day'],
      ['Night', true, undefined, 'night'],
      [1, false, undefined, 'day'],
      [null, true, undefined, 'night'],
    ];
    for (const [stored, dark, kept, inForce] of cases) {
      const settings = stored === undefined ? {} : { paper: stored };
      const data = normaliseData({ progress: {}, recents: [], settings });
      assert.equal(data.settings.paper, kept, String(stored));
      assert.equal('paper' in data.settings, kept !== undefined, String(stored));
      assert.equal(paperSetting(data.settings, dark), inForce, `${stored} ${dark}`);
    }
  });

  test('document key and the language request cap', () => {
    assert.equal(documentKey('Guide.pdf', 1048576), 'Guide.pdf|1048576');
    const data = { progress: {}, recents: [], settings: {} };
    for (let i = 0; i < 52; i += 1) appendLangRequest(data, { lang: `L${i}`, note: '', ui: 'en', ts: i });
    assert.equal(data.langRequests.length, 50);
    assert.equal(data.langRequests[0].lang, 'L2');
    assert.equal(data.langRequests.at(-1).lang, 'L51');
  });
});

describe('saveProgress', () => {
  test('records page, zoom and time of the open document and schedules one write; without a document nothing', async (t) => {
    const { saveProgress } = await import('../../ui/reader/store/progress.js');
    const { state } = await import('../../ui/reader/core/state.js');
    const { store } = await import('../../ui/reader/store/store.js');
    const storage = new MemoryStorage();
    globalThis.localStorage = storage;
    t.after(() => { delete globalThis.localStorage; Object.assign(state, { docId: null, currentPage: 1, userZoom: 1 }); });
    t.mock.timers.enable({ apis: ['setTimeout', 'Date'], now: 1_700_000_000_000 });

    saveProgress();
    t.mock.timers.tick(SAVE_DELAY_MS);
    assert.deepEqual(store.data.progress, {});
    assert.equal(storage.map.size, 0);

    store.data.progress['Guide.pdf|1048576'] = { bookmarks: [4] };
    Object.assign(state, { docId: 'Guide.pdf|1048576', currentPage: 12, userZoom: 1.5 });
    saveProgress();
    state.currentPage = 14;
    saveProgress();
    assert.equal(storage.map.size, 0);
    t.mock.timers.tick(SAVE_DELAY_MS);
    // The mock clock has moved on by one delay since the first call.
    assert.equal(
      JSON.stringify(JSON.parse(storage.map.get('tovaro:store')).progress),
      '{"Guide.pdf|1048576":{"bookmarks":[4],"page":14,"zoom":1.5,"ts":1700000000400}}',
    );
  });
});

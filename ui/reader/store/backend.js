// Where the store's text lives: the host's data file through its commands,
// or the page's local storage. Each backend is a tiny adapter with read()
// and write(text); the storage is looked up on use, because merely touching
// `localStorage` throws where the page may not use it.

import { STORE_KEY } from './format.js';

const pageStorage = () => globalThis.localStorage;

/** The host's data file: `load_data` answers its text, `save_data` replaces it. */
export function hostBackend(invoke) {
  return {
    async read() {
      const text = await invoke('load_data', {});
      if (text == null) return '';
      if (typeof text !== 'string') throw new TypeError(`load_data answered ${typeof text}, not text`);
      return text;
    },
    async write(content) {
      await invoke('save_data', { content });
    },
  };
}

/** The page's local storage under STORE_KEY. Synchronous, so a write started on "pagehide" lands. */
export function localStorageBackend(getStorage = pageStorage) {
  return {
    read() {
      return getStorage().getItem(STORE_KEY) ?? '';
    },
    write(text) {
      getStorage().setItem(STORE_KEY, text);
    },
  };
}

/** Read-only view of a Storage for the legacy import, keys in the storage's own order. */
export function legacySource(getStorage = pageStorage) {
  return {
    keys() {
      const storage = getStorage();
      const keys = [];
      for (let i = 0; i < storage.length; i += 1) keys.push(storage.key(i));
      return keys;
    },
    getItem(key) {
      return getStorage().getItem(key);
    },
  };
}

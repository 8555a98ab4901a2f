// The store object: one JSON object in memory for the life of the page,
// loaded once, written whole. Where the text lives is a backend passed in
// (the host's data file or the page's local storage), so the same object
// runs under node with a backend in memory.

import {
  applyStoredText,
  createDefaults,
  importLegacy,
  normaliseData,
  serialiseData,
} from './format.js';

export const SAVE_DELAY_MS = 400;

// The host rejects with its error text; a backend in the page throws an Error.
const errorReason = (err) => (typeof err === 'string' ? err : err?.message || String(err));

/**
 * @param {object} options
 * @param {{ read(): string | Promise<string>, write(text: string): void | Promise<void> }} options.backend
 *   read answers the stored text ('' when there is none); write replaces it.
 * @param {{ keys(): Iterable<string>, getItem(key: string): string | null }} options.legacy
 *   the storage holding the legacy keys, read only by the migration.
 * @param {{ error(...args: unknown[]): void }} [options.logger]
 * @param {{ failed(reason: string): void, recovered(): void }} [options.notices]
 *   told when writing starts failing (once, with the system's reason) and when a write
 *   succeeds again after that: a save that failed in silence lost reading history unseen.
 */
export function createStore({ backend, legacy, logger = console, notices = null }) {
  let timer = null;
  // The reason the last write failed, or null after a write that succeeded.
  let saveError = null;
  // Set when the stored text could not even be read (as opposed to read and
  // found damaged). Writing then would replace a data file that may be
  // perfectly good with the defaults, so the session keeps its changes in
  // memory and leaves the file alone.
  let readFailed = false;

  const store = {
    data: createDefaults(),

    /** Load, normalise and migrate. Never rejects: failures end in the defaults. */
    async init() {
      let text = '';
      try {
        text = await backend.read();
      } catch (err) {
        readFailed = true;
        logger.error('store load failed', err);
      }
      try {
        applyStoredText(store.data, text);
      } catch (err) {
        logger.error('store load failed', err);
      }
      normaliseData(store.data);
      store.migrate();
    },

    /** The one-time legacy import; does nothing once `migrated` is true. */
    migrate() {
      if (store.data.migrated === true) return;
      importLegacy(store.data, legacy);
      store.data.migrated = true;
      store.save();
    },

    /** Schedules a write SAVE_DELAY_MS from now; each call pushes it back. */
    save() {
      clearTimeout(timer);
      timer = setTimeout(() => {
        timer = null;
        store.flush();
      }, SAVE_DELAY_MS);
    },

    /** Why the last write failed, or null when it succeeded (or none was made yet). */
    get saveError() {
      return saveError;
    },

    /**
     * Writes now, cancelling a scheduled write. The text is taken (and, for
     * a synchronous backend, written) before this returns, so a caller on
     * its way out of the page need not wait. Resolves to whether the write
     * succeeded; never rejects. After a failure the data stay in memory and
     * the next write (the next change's, or the one on closing) carries them;
     * the user is told once when writing starts failing and once when it
     * works again.
     */
    async flush() {
      clearTimeout(timer);
      timer = null;
      try {
        if (readFailed) throw new Error('the stored data could not be read at startup; leaving them untouched');
        await backend.write(serialiseData(store.data));
      } catch (err) {
        logger.error('store save failed', err);
        const reason = errorReason(err);
        if (saveError === null) notices?.failed(reason);
        saveError = reason;
        return false;
      }
      if (saveError !== null) {
        saveError = null;
        notices?.recovered();
      }
      return true;
    },
  };
  return store;
}

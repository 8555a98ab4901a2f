// The reader's persistent data format: the defaults, the repairs applied to
// whatever was loaded, the one-time import of the legacy local-storage keys,
// and the rules for reading stored values back. Pure functions over plain
// objects; nothing here touches the DOM or a storage at load, so node tests
// import it directly.

import { clampZoom } from '../core/zoom-rules.js';

export const STORE_KEY = 'tovaro:store';
export const LEGACY_PROGRESS_PREFIX = 'tovaro:progress:';
export const LEGACY_RECENTS_KEY = 'tovaro:recents';
export const LANG_REQUEST_LIMIT = 50;

/**
 * A fresh top-level object. The field order here is the order of the first
 * write: progress, recents, settings, then whatever is set later.
 */
export function createDefaults() {
  return { progress: {}, recents: [], settings: {} };
}

export function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/**
 * Sets an own data property even for names such as "__proto__", which a
 * plain assignment would turn into a prototype change instead of a field
 * that is written back.
 */
export function setOwn(target, key, value) {
  if (Object.hasOwn(target, key)) {
    target[key] = value; // keeps the field's place in the serialisation order
  } else {
    Object.defineProperty(target, key, { value, writable: true, enumerable: true, configurable: true });
  }
}

/** The document key: file name, "|", size in bytes in plain decimal. */
export function documentKey(name, size) {
  return `${name}|${size}`;
}

/**
 * Parses stored text and copies every top-level field over `target`
 * (a loaded field replaces the default whole; nothing nested is merged).
 * Empty text leaves `target` as it is. Throws on text that is not JSON or
 * not a JSON object: an array or a bare value has no fields to take, and
 * copying its indices would only smuggle junk fields into the file.
 */
export function applyStoredText(target, text) {
  if (!text) return target;
  // A byte-order mark (left by an editor that saved the file) is not JSON to the page's
  // parser, yet the host counts such a file as good and keeps no copy of it: taking it as
  // damaged would overwrite the whole history with the defaults.
  const parsed = JSON.parse(text.charCodeAt(0) === 0xfeff ? text.slice(1) : text);
  if (!isPlainObject(parsed)) {
    throw new TypeError(`stored data is ${parsed === null ? 'null' : Array.isArray(parsed) ? 'a list' : typeof parsed}, not an object`);
  }
  for (const key of Object.keys(parsed)) setOwn(target, key, parsed[key]);
  return target;
}

function isProgressRecord(value) {
  return isPlainObject(value);
}

function isRecentRecord(value) {
  return isPlainObject(value) && typeof value.path === 'string';
}

/**
 * Repairs loaded data in place so every reader of `store.data` can rely on
 * the kinds: a top-level field of the wrong kind falls back to its default.
 * Fields keep their places in the serialisation order. Going one level down
 * as well: a progress entry that is not an object would make the open
 * document's record unusable (assigning page or zoom to it throws in module
 * code), a recent entry without a path cannot be shown or opened, and a
 * bookmark "list" that is not a list cannot be added to; such entries are
 * dropped, so their documents simply start afresh.
 */
export function normaliseData(data) {
  if (!isPlainObject(data.progress)) {
    setOwn(data, 'progress', {});
  } else {
    for (const key of Object.keys(data.progress)) {
      const record = data.progress[key];
      if (!isProgressRecord(record)) {
        delete data.progress[key];
      } else if ('bookmarks' in record && !Array.isArray(record.bookmarks)) {
        delete record.bookmarks;
      }
    }
  }
  if (!Array.isArray(data.recents)) {
    setOwn(data, 'recents', []);
  } else if (!data.recents.every(isRecentRecord)) {
    setOwn(data, 'recents', data.recents.filter(isRecentRecord));
  }
  if (!isPlainObject(data.settings)) setOwn(data, 'settings', {});
  // An unknown paper would hide the system's preference behind a choice nobody made.
  if ('paper' in data.settings && !PAPERS.includes(data.settings.paper)) delete data.settings.paper;
  // No default: absent until the first request. A value of another kind
  // would break the next append, so it goes back to absent.
  if ('langRequests' in data && !Array.isArray(data.langRequests)) delete data.langRequests;
  return data;
}

/**
 * The one-time import from the legacy keys. `legacy` offers `keys()` (the
 * storage's own key order) and `getItem(key)`. A value that is not JSON ends
 * the import at once; what was copied before stays. A value that is JSON but
 * of the wrong kind (a progress value that is no object, a recent list that
 * is no list) is skipped, since storing it would break the readers of the
 * store. Never writes to the legacy storage. Returns true when the import
 * ran to its end.
 */
export function importLegacy(data, legacy) {
  try {
    for (const key of legacy.keys()) {
      if (!key.startsWith(LEGACY_PROGRESS_PREFIX)) continue;
      const docKey = key.slice(LEGACY_PROGRESS_PREFIX.length);
      if (Object.hasOwn(data.progress, docKey) && data.progress[docKey]) continue;
      const raw = legacy.getItem(key);
      if (raw == null) continue;
      const record = JSON.parse(raw);
      if (isProgressRecord(record)) setOwn(data.progress, docKey, record);
    }
    const rawRecents = legacy.getItem(LEGACY_RECENTS_KEY);
    if (rawRecents != null && rawRecents !== '' && data.recents.length === 0) {
      const recents = JSON.parse(rawRecents);
      if (Array.isArray(recents)) setOwn(data, 'recents', recents.filter(isRecentRecord));
    }
    return true;
  } catch {
    return false;
  }
}

/** Standard JSON without spaces; fields in the order they were first set. */
export function serialiseData(data) {
  return JSON.stringify(data);
}

/**
 * Page and zoom to open a document at, from its progress record (which may
 * be missing, empty or hold only bookmarks). A page outside the document
 * opens at page 1. A zoom that is missing, zero or not a usable number reads
 * as 1; one outside the zoom range is brought into it, since a fit scale
 * multiplied by a stray value would draw nothing or a gigantic canvas.
 */
export function restoredPosition(record, pageCount) {
  const page = record?.page;
  const zoom = record?.zoom;
  return {
    page: Number.isInteger(page) && page >= 1 && page <= pageCount ? page : 1,
    zoom: typeof zoom === 'number' && Number.isFinite(zoom) && zoom > 0
      ? clampZoom(zoom)
      : 1,
  };
}

/** "curl" only when stored as exactly that; anything else turns by slide. */
export function turnStyleSetting(settings) {
  return settings?.turnStyle === 'curl' ? 'curl' : 'slide';
}

export const PAPERS = ['day', 'night'];

/**
 * The paper in force: the stored choice when there is one, otherwise the system's dark
 * preference, which is followed but never stored.
 */
export function paperSetting(settings, systemDark) {
  const chosen = settings?.paper;
  if (PAPERS.includes(chosen)) return chosen;
  return systemDark ? 'night' : 'day';
}

/** Spread view is on for any true-like stored value. */
export function spreadSetting(settings) {
  return Boolean(settings?.spread);
}

/**
 * Appends a language request record, then drops the oldest from the front
 * until at most LANG_REQUEST_LIMIT remain.
 */
export function appendLangRequest(data, record) {
  if (!Array.isArray(data.langRequests)) setOwn(data, 'langRequests', []);
  data.langRequests.push(record);
  if (data.langRequests.length > LANG_REQUEST_LIMIT) {
    data.langRequests.splice(0, data.langRequests.length - LANG_REQUEST_LIMIT);
  }
  return data.langRequests;
}

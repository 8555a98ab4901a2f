// The message catalogue: holds the table of the language in force, looks texts up and
// writes them into the marked elements of the document. Choosing the start language
// builds on the detection helpers of locale-detect.js.
import {
  LOCALE_IDS,
  LOCALE_NAMES,
  isLocaleId,
  langTagOf,
  dirOf,
  lookupText,
  formatMessage,
} from './i18n-lookup.js';

import { browserLocale, geoLocale } from './locale-detect.js';

export { LOCALE_IDS, LOCALE_NAMES };

let currentLocale = 'en';
let strings = {};
// English behind any other language; empty while English itself is in force.
let fallback = {};

// Beside this module, which sits beside index.html: the same place in the host and in a browser.
const tableUrl = (id) => new URL(`./locales/${id}.json`, import.meta.url);

async function fetchTable(id) {
  const res = await fetch(tableUrl(id));
  if (!res.ok) throw new Error(`locale ${id}`);
  const table = JSON.parse(await res.text());
  // A table that parses to null, a list or a bare string would break every lookup.
  if (table === null || typeof table !== 'object' || Array.isArray(table)) {
    throw new Error(`locale ${id}: not a message table`);
  }
  return table;
}

/** Fetches the table of loc; on the way, refreshes the English fallback for any other language. */
export async function loadStrings(loc) {
  if (loc === 'en') {
    // Dropped only once English has loaded: a failed switch to English must not strip the
    // language still in force of the English texts behind it.
    const table = await fetchTable('en');
    fallback = {};
    return table;
  }
  try {
    fallback = await fetchTable('en');
  } catch (err) {
    // The previous fallback (or none) stays: a missing key then shows older English or the key.
    console.warn('english fallback load failed', err);
  }
  return fetchTable(loc);
}

/** The text of key in the language in force, English, or the key itself; never throws. */
export function t(key, params) {
  return formatMessage(lookupText(strings, fallback, key), params);
}

export function getLocale() {
  return currentLocale;
}

/**
 * Puts loc in force and resolves to the id actually in force: an unknown id or a table
 * that will not load gives English. Rejects only when English itself cannot be loaded,
 * leaving the previous table, id and markup untouched.
 */
export async function setLocale(loc) {
  const id = isLocaleId(loc) ? loc : 'en';
  let table;
  try {
    table = await loadStrings(id);
  } catch (err) {
    if (id !== 'en') {
      console.warn('locale load failed', id, err);
      return setLocale('en');
    }
    console.error('locale load failed', id, err);
    throw new Error('i18n: en.json missing');
  }
  strings = table;
  currentLocale = id;
  const rootEl = globalThis.document?.documentElement;
  if (rootEl) {
    rootEl.setAttribute('lang', langTagOf(id));
    rootEl.setAttribute('dir', dirOf(id));
  }
  applyI18n();
  return id;
}

function marked(root, attr) {
  const found = [...root.querySelectorAll(`[${attr}]`)];
  if (root.matches?.(`[${attr}]`)) found.unshift(root);
  return found;
}

/** Writes the texts of the table in force into the marked elements under root, then the title. */
export function applyI18n(root = globalThis.document) {
  if (!root?.querySelectorAll) return;
  for (const el of marked(root, 'data-i18n')) {
    const text = t(el.getAttribute('data-i18n'));
    const attr = el.getAttribute('data-i18n-attr');
    if (attr) el.setAttribute(attr, text);
    else el.textContent = text;
  }
  // Catalogue texts are our own resources, so their markup is trusted.
  for (const el of marked(root, 'data-i18n-html')) {
    el.innerHTML = t(el.getAttribute('data-i18n-html'));
  }
  for (const el of marked(root, 'data-i18n-title')) {
    el.setAttribute('title', t(el.getAttribute('data-i18n-title')));
  }
  const doc = root.ownerDocument ?? root;
  if (doc && 'title' in doc) doc.title = t('docTitle');
}

/**
 * Chooses and puts in force the start language: the stored choice, else the first system
 * language we offer, else the country the geo lookup reports (the network is asked only
 * when the system gives nothing), else English. Nothing is stored: a detected language is
 * detected again at the next start. `detect` replaces the two detectors in tests.
 */
export async function initI18n(savedLocale, detect = {}) {
  const fromSystem = detect.browserLocale ?? browserLocale;
  const fromGeo = detect.geoLocale ?? geoLocale;
  let choice = isLocaleId(savedLocale) ? savedLocale : null;
  choice ??= fromSystem();
  choice ??= await fromGeo();
  choice ??= 'en';
  await setLocale(choice);
  return choice;
}

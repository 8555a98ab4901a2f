// Pure side of the message catalogue: the locale list and text lookup.
// Touches no DOM and does no I/O, so node can test it directly.

/** The interface languages, in the order the selector lists them. */
export const LOCALE_IDS = Object.freeze(['en', 'zh', 'hi', 'es', 'ar', 'bn', 'fr', 'ru', 'pt', 'ur']);

/** Each language's own name: the same whatever language the interface is in. */
export const LOCALE_NAMES = Object.freeze({
  en: 'English',
  zh: '简体中文',
  hi: 'हिन्दी',
  es: 'Español',
  ar: 'العربية',
  bn: 'বাংলা',
  fr: 'Français',
  ru: 'Русский',
  pt: 'Português',
  ur: 'اردو',
});

/** Tag written to the root's lang attribute; only zh and pt carry a region. */
export const LOCALE_TAGS = Object.freeze({
  en: 'en',
  zh: 'zh-CN',
  hi: 'hi',
  es: 'es',
  ar: 'ar',
  bn: 'bn',
  fr: 'fr',
  ru: 'ru',
  pt: 'pt-BR',
  ur: 'ur',
});

export const RTL = Object.freeze(new Set(['ar', 'ur']));

export function isLocaleId(id) {
  return typeof id === 'string' && LOCALE_IDS.includes(id);
}

export function langTagOf(id) {
  return isLocaleId(id) ? LOCALE_TAGS[id] : LOCALE_TAGS.en;
}

export function dirOf(id) {
  return RTL.has(id) ? 'rtl' : 'ltr';
}

// Own members only: a key such as "constructor" must not find Object.prototype.
function ownText(table, key) {
  if (!table || !Object.hasOwn(table, key)) return null;
  const value = table[key];
  return value === null || value === undefined ? null : String(value);
}

/** The text of key in table, else in fallback, else the key itself. */
export function lookupText(table, fallback, key) {
  return ownText(table, key) ?? ownText(fallback, key) ?? String(key);
}

/**
 * Replaces every "{name}" by its value, pair after pair in the order params lists them,
 * so a later pair also reaches text an earlier one inserted. split/join inserts the value
 * literally: "$&" or "$1" in a file name must not be read as a replacement pattern.
 * A pair without a value (null or undefined) leaves its placeholder as written.
 */
export function formatMessage(text, params) {
  if (!params || typeof params !== 'object') return text;
  let out = text;
  for (const [name, value] of Object.entries(params)) {
    if (value === null || value === undefined) continue;
    out = out.split(`{${name}}`).join(String(value));
  }
  return out;
}


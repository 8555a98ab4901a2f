// Guessing a start language for a user who has not chosen one: from the system's
// preferred languages, else from the country an IP trace service reports.
// No DOM here; the browser objects it reads are passed in or taken from globalThis.
import { isLocaleId } from './i18n-lookup.js';
import { GEO_TRACE_URL } from './addresses.js';

export { GEO_TRACE_URL };

/** The lookup is abandoned if no response has arrived by then. */
export const GEO_TIMEOUT_MS = 2500;

const COUNTRIES_BY_LOCALE = {
  zh: ['CN', 'TW', 'HK', 'MO', 'SG'],
  hi: ['IN'],
  es: ['ES', 'MX', 'AR', 'CO', 'CL', 'PE', 'VE', 'EC', 'GT', 'CU', 'BO', 'DO', 'HN', 'PY', 'SV', 'NI', 'CR', 'PA', 'UY', 'PR'],
  fr: ['FR', 'BE', 'LU', 'MC', 'SN', 'CI', 'CM'],
  ar: ['SA', 'AE', 'EG', 'IQ', 'MA', 'DZ', 'JO', 'KW', 'QA', 'BH', 'OM', 'LB', 'SY', 'YE', 'LY', 'TN', 'SD'],
  bn: ['BD'],
  pt: ['BR', 'PT', 'AO', 'MZ'],
  ru: ['RU', 'BY', 'KZ', 'KG', 'UZ'],
  ur: ['PK'],
  en: ['US', 'GB', 'AU', 'CA', 'NZ', 'IE', 'ZA', 'NG', 'PH'],
};

/** Upper-case ISO 3166-1 alpha-2 code → locale id. */
export const COUNTRY_TO_LOCALE = Object.freeze(
  Object.fromEntries(
    Object.entries(COUNTRIES_BY_LOCALE).flatMap(([loc, codes]) => codes.map((code) => [code, loc])),
  ),
);

/** The first of the given language tags whose primary subtag we offer, or null. */
export function localeFromLanguages(tags) {
  for (const tag of tags) {
    const primary = String(tag ?? '').split('-')[0].toLowerCase();
    if (isLocaleId(primary)) return primary;
  }
  return null;
}

/** The first of the system's preferred languages that the reader offers, or null. */
export function browserLocale(nav = globalThis.navigator) {
  if (!nav) return null;
  const list = nav.languages?.length ? nav.languages : [nav.language];
  return localeFromLanguages(list);
}

/** The country code of a trace reply's "loc=" line, or null. */
export function countryFromTrace(text) {
  const m = /^loc=(\w+)/m.exec(String(text ?? ''));
  return m ? m[1] : null;
}

export function localeForCountry(code) {
  return code && Object.hasOwn(COUNTRY_TO_LOCALE, code) ? COUNTRY_TO_LOCALE[code] : null;
}

/**
 * The locale of the country the trace service reports, or null. Never rejects: no network,
 * the time limit or an odd reply all just mean "no guess". Only the wait for the response
 * is limited; once it has arrived its body is read to the end.
 */
export async function geoLocale({ url = GEO_TRACE_URL, fetchImpl = globalThis.fetch, timeoutMs = GEO_TIMEOUT_MS } = {}) {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  try {
    const res = await fetchImpl(url, { signal: abort.signal, cache: 'no-store' });
    clearTimeout(timer);
    return localeForCountry(countryFromTrace(await res.text()));
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

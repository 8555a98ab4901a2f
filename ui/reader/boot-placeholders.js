// Stand-ins for boot steps whose Parts are not built yet. Each is replaced by the real one
// in its own module (locale selection, language request, support link);
// boot.js then imports it from there and this file goes away.
import { setLocale, LOCALE_IDS } from '../i18n.js';

/** Stand-in for the start language: the stored locale when it is one we offer, else English. */
export async function initI18n(savedLocale) {
  const choice = LOCALE_IDS.includes(savedLocale) ? savedLocale : 'en';
  await setLocale(choice, { silent: true });
  return choice;
}

/** Stand-in: the language selector is filled and wired by the locale-selection module. */
export function setupLangSelects() {}

/** Stand-in: the language request dialog is wired by its own module. */
export function setupLangRequest() {}

/** Stand-in: the support buttons are wired by the support-link module. */
export function setupSupport() {}

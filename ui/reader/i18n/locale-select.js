// The language selector in the top bar and the user's switch of language. A choice made here
// is stored; the start language decided at boot (initI18n) is not.

import { els, $ } from '../core/dom.js';
import { store } from '../store/store.js';
import { emit } from '../core/events.js';
import { LOCALE_IDS, LOCALE_NAMES, getLocale, setLocale } from '../../i18n.js';

const selector = () => els.langSelect ?? $('langSelect');

/** Fills select with the ten languages, each under its own name, and selects current. */
export function fillLangSelect(select, current) {
  if (!select) return;
  select.replaceChildren();
  for (const id of LOCALE_IDS) {
    const option = document.createElement('option');
    option.value = id;
    option.textContent = LOCALE_NAMES[id];
    option.selected = id === current;
    select.appendChild(option);
  }
  select.value = LOCALE_IDS.includes(current) ? current : 'en';
}

/** Rebuilds the selector with loc selected. */
export function syncLangSelects(loc) {
  fillLangSelect(selector(), loc);
}

/**
 * The user's switch to loc: the catalogue first (markup, title, direction), then the stored
 * choice and the selector; the texts drawn by other parts follow "language-changed". The
 * stored id is the one chosen even when its table failed and English stands in for it.
 */
export async function changeLocale(loc) {
  await setLocale(loc);
  store.data.settings.locale = loc;
  store.save();
  syncLangSelects(loc);
  emit('language-changed', loc);
}

/** Boot step: fills the selector with the language in force and listens to its changes. */
export function setupLangSelects() {
  const select = selector();
  if (!select) return;
  fillLangSelect(select, getLocale());
  select.addEventListener('change', () => {
    changeLocale(select.value).catch((err) => console.error('change locale failed', err));
  });
}

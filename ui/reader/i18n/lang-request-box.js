// The language request dialog: opening and closing it, sending from its fields, and keeping
// a record of every request in the store. The message itself is built by lang-request.js.

import { els, $ } from '../core/dom.js';
import { store } from '../store/store.js';
import { appendLangRequest } from '../store/format.js';
import { showToast } from '../core/toast.js';
import { submitLangRequest } from '../../lang-request.js';
import { t, getLocale } from '../../i18n.js';

export const LANG_REQUEST_SENT_MS = 3400;

/** Opens the dialog with both fields empty and the language field focused. */
export function openLangRequestBox() {
  const box = els.langRequestBox;
  if (!box) return;
  if (els.langRequestInput) els.langRequestInput.value = '';
  if (els.langRequestNote) els.langRequestNote.value = '';
  box.classList.remove('closed');
  els.langRequestInput?.focus();
}

/** Closes the dialog; the fields keep their text until the next opening. */
export function closeLangRequestBox() {
  const box = els.langRequestBox;
  if (!box) return;
  box.classList.add('closed');
  // A hidden field that kept the focus would take the reader's keys.
  if (box.contains(document.activeElement)) document.activeElement.blur();
}

/** Appends a request record (the list keeps the last 50) and schedules a store save. */
export function persistLangRequest(entry) {
  appendLangRequest(store.data, entry);
  store.save();
}

/** Sends the request typed into the dialog; false when the language field was blank. */
export function sendLangRequest() {
  return submitLangRequest({
    language: els.langRequestInput?.value,
    note: els.langRequestNote?.value,
    uiLocale: getLocale(),
    mailSubject: (lang) => t('langRequestMailSubject', { lang }),
    onEmpty: () => showToast(t('langRequestEmpty')),
    onDone: () => {
      closeLangRequestBox();
      showToast(t('langRequestSent'), LANG_REQUEST_SENT_MS);
    },
    persist: persistLangRequest,
  });
}

/**
 * Boot step: the two buttons that open the dialog. Sending, closing and the backdrop are
 * bound by the input map (input/input.js).
 */
export function setupLangRequest() {
  for (const id of ['btnLangRequest', 'btnLangRequestStart']) {
    $(id)?.addEventListener('click', openLangRequestBox);
  }
}


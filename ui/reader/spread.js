// The spread view: whether it is wished and whether it is in force, which pages a view shows,
// and the switch with its refusals. Pairing stays off while the interface is turned (portrait
// is for enlarging one page) and for documents whose pages are already scanned spreads.

import { state } from './state.js';
import { $ } from './dom.js';
import { store } from './store.js';
import { spreadSetting } from './store-format.js';
import { showToast } from './toast.js';
import { t } from '../i18n.js';
import { spreadStartOf, visiblePagesOf } from './spread-pages.js';
import { refit } from './refit.js';

/** The user's wish, kept in the settings for every document. */
export function spreadMode() {
  return spreadSetting(store.data.settings);
}

/** The view in force: wished, upright and not a scanned spread. */
export function spreadActive() {
  return spreadMode() && state.rotation === 0 && !state.pdfPreSpread;
}

/** The first page of the view that holds page p. */
export function spreadStart(p) {
  return spreadStartOf(p, spreadActive());
}

/** Page numbers of the current view: none without a document, one page, or a pair. */
export function visiblePages() {
  return visiblePagesOf(state.pdfDoc?.numPages ?? null, state.currentPage, spreadActive());
}

/** Switches the spread wish, or says why it cannot; re-fits the open document. */
export async function toggleSpread() {
  if (state.pdfPreSpread) {
    showToast(t('preSpreadNoSpread'));
    return;
  }
  if (state.rotation !== 0) {
    showToast(t('spreadNoPortrait'));
    return;
  }
  state.partZoom = null;
  const on = !spreadMode();
  store.data.settings.spread = on;
  store.save();
  applySpreadLabel();
  try {
    if (state.pdfDoc) await refit();
  } finally {
    // The wish has changed even if the view could not be redrawn.
    showToast(t(on ? 'switchedSpread' : 'switchedSingle'));
  }
}

/** The spread button: disabled for scanned spreads; its label tells the view in force. */
export function applySpreadLabel() {
  const button = $('btnSpread');
  if (!button) return;
  button.disabled = state.pdfPreSpread;
  button.title = t(state.pdfPreSpread ? 'preSpreadBtnTitle' : 'btnSpreadTitle');
  button.textContent = t(spreadActive() ? 'dualPage' : 'singlePage');
}

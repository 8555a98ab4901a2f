// The spread view's questions: whether it is wished, whether it is in force, which pages a view
// shows. Pairing stays off while the interface is turned (portrait is for enlarging one page)
// and for documents whose pages are already scanned spreads, a verdict this module alone sets.
// The switch is switch.js.

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { t } from '../../i18n.js';
import { store } from '../store/store.js';
import { spreadSetting } from '../store/format.js';
import { spreadStartOf, visiblePagesOf } from './pages.js';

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

/**
 * Sets the scanned-spread verdict of the open document (true: every page is already a scanned
 * two-page spread); only a boolean is one. A changed verdict shows on the spread button at once.
 */
export function setPreSpread(verdict) {
  if (typeof verdict !== 'boolean') throw new TypeError(`scanned-spread verdict ${verdict} is no boolean`);
  if (state.pdfPreSpread === verdict) return;
  state.pdfPreSpread = verdict;
  applySpreadLabel();
}

/** The spread button: disabled for scanned spreads; its label tells the view in force. */
export function applySpreadLabel() {
  const button = $('btnSpread');
  if (!button) return;
  button.disabled = state.pdfPreSpread;
  button.title = t(state.pdfPreSpread ? 'preSpreadBtnTitle' : 'btnSpreadTitle');
  button.textContent = t(spreadActive() ? 'dualPage' : 'singlePage');
}

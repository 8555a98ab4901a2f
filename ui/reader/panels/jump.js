// The jump box: a page number typed and shown by direct display.

import { state } from '../core/state.js';
import { els } from '../core/dom.js';
import { showPage, focusReader } from '../view/render.js';
import { showToast } from '../core/toast.js';
import { jumpTarget } from './jump-parse.js';
import { t } from '../../i18n.js';

export function isJumpBoxOpen() {
  return !els.jumpBox.classList.contains('closed');
}

/** The page count of the open document in the box's total and the field's maximum. */
export function countJumpPages() {
  if (!state.pdfDoc) return;
  const count = state.pdfDoc.numPages;
  els.jumpTotal.textContent = t('jumpTotal', { n: count });
  els.jumpInput.max = String(count);
}

/** Opens the box for the open document, its field empty; focus moves there unless told not to. */
export function openJumpBox(focus = true) {
  if (!state.pdfDoc) return;
  countJumpPages();
  els.jumpInput.value = '';
  els.jumpBox.classList.remove('closed');
  if (focus) els.jumpInput.focus();
}

/**
 * Closes the box. A closed field that kept the keyboard focus would swallow the page
 * keys, so the focus goes back to the stage.
 */
export function closeJumpBox() {
  els.jumpBox.classList.add('closed');
  if (document.activeElement === els.jumpInput) {
    els.jumpInput.blur();
    focusReader();
  }
}

/** Enter in the field: close the box, then show the page or say it is out of range. */
export function jumpFromInput() {
  const result = jumpTarget(els.jumpInput.value, state.pdfDoc?.numPages ?? 0);
  closeJumpBox();
  if (result.page) {
    showPage(result.page).catch((err) => console.error('jump failed', err));
  } else if (result.outOfRange) {
    showToast(t('pageOutOfRange'));
  }
}

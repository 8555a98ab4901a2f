// The spread view's switch (D and the top-bar button) with its refusals, and the button's label.

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { store } from '../store/store.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';
import { spreadMode, spreadActive } from './spread.js';
import { leaveZone } from '../zone/zone-state.js';
import { refit } from '../view/refit.js';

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
  leaveZone();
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

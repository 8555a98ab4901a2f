// The spread view's switch (D and the top-bar button) with its refusals. Its label is the
// spread's own (spread.js), the re-fit refit.js's.

import { state } from '../core/state.js';
import { store } from '../store/store.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';
import { spreadMode, applySpreadLabel } from './spread.js';
import { relayout } from '../refit.js';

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
  const on = !spreadMode();
  store.data.settings.spread = on;
  store.save();
  applySpreadLabel();
  try {
    await relayout();
  } finally {
    // The wish has changed even if the view could not be redrawn.
    showToast(t(on ? 'switchedSpread' : 'switchedSingle'));
  }
}

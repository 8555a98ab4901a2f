import { applyI18n } from '../i18n.js';
import { applyTurnStyleLabel } from './turn-style.js';
import { findAction } from './actions.js';
import { refreshMonitorButton } from './displays.js';

/**
 * Re-applies the static texts, then every label that depends on the reader's state, so that
 * a state-dependent label (such as the spread button's scanned-spread tooltip) is never
 * overwritten by its static text. Called at boot and after a language switch.
 */
export function refreshDynamicLabels() {
  applyI18n();
  applyTurnStyleLabel();
  for (const name of ['applySpreadLabel', 'applyRotateLabel', 'updateZoomLabel']) findAction(name)?.();
  // Asks the shell about displays: started, not waited for; it never fails.
  refreshMonitorButton();
}

import { applyI18n } from '../i18n.js';
import { applyTurnStyleLabel } from './turn-style.js';

/**
 * Re-applies the static texts, then every label that depends on the reader's state, so that
 * a state-dependent label (such as the spread button's scanned-spread tooltip) is never
 * overwritten by its static text. Called at boot and after a language switch.
 */
export function refreshDynamicLabels() {
  applyI18n();
  applyTurnStyleLabel();
  // Later steps, in this order, as their Parts land: applySpreadLabel,
  // applyRotateLabel, updateZoomLabel, then refreshMonitorButton (started, not waited for).
}

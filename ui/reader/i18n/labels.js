// The texts of the page in the language in force: the static ones, then every label that
// depends on the reader's state.

import { applyI18n } from '../../i18n.js';
import { applyTurnStyleLabel } from '../turn/style.js';
import { applySpreadLabel } from '../spread/spread.js';
import { applyRotateLabel } from '../view/rotation.js';
import { updateZoomLabel } from '../view/zoom.js';
import { refreshMonitorButton } from '../chrome/displays.js';
import { applyBackButton } from '../history/history.js';

/**
 * Re-applies the static texts, then every label that depends on the reader's state, so that
 * a state-dependent label (such as the spread button's scanned-spread tooltip) is never
 * overwritten by its static text. Called at boot and after a language switch.
 */
export function refreshDynamicLabels() {
  applyI18n();
  applyTurnStyleLabel();
  applySpreadLabel();
  applyRotateLabel();
  updateZoomLabel();
  applyBackButton();
  // Asks the shell about displays: started, not waited for; it never fails.
  refreshMonitorButton();
}

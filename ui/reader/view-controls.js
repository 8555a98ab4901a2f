// Hooks the view controls into the rest of the reader: the named actions the input map calls
// (spread, zones, rotation, zoom), the steps document opening calls, the re-fit's zone
// restore, and the listeners of the stage, the window and full screen.

import { state } from './state.js';
import { provideAction } from './actions.js';
import { setOpenHooks } from './open.js';
import { toggleSpread, applySpreadLabel, spreadActive } from './spread.js';
import { detectPreSpread } from './spread-detect.js';
import { togglePartZoom, clearPartZoom, applyPartZoomView, attachStageClicks } from './zone.js';
import { cycleRotation, setRotation, applyRotateLabel } from './rotation.js';
import { setZoom, updateZoomLabel } from './zoom.js';
import { attachRefit, refitHooks } from './refit.js';

/** Installs the actions and hooks and attaches the listeners; once, while the entry loads. */
export function attachViewControls() {
  const actions = {
    toggleSpread, applySpreadLabel, togglePartZoom, clearPartZoom, cycleRotation, setRotation,
    applyRotateLabel, setZoom, updateZoomLabel,
  };
  for (const [name, fn] of Object.entries(actions)) provideAction(name, fn);
  setOpenHooks({ updateZoomLabel, applySpreadLabel, detectPreSpread: (doc) => detectPreSpread(doc) });
  Object.assign(refitHooks, {
    applyPartZoomView,
    zoneAllowed: () => state.rotation === 0 && !spreadActive(),
  });
  attachStageClicks();
  attachRefit();
}

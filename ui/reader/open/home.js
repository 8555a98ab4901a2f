// The way home: closes the open document and shows the start screen; the recent grid follows
// through the "went-home" event. Nothing is written to the store here: the document's position
// was saved at its last view change.

import { els, $ } from '../core/dom.js';
import { emit } from '../core/events.js';
import { forgetDocument, leaveReadingView } from './document.js';
import { cleanupPartZoomDom } from '../zone/dressing.js';
import { dismissToast } from '../core/toast.js';
import { hideAllHints } from '../chrome/hints.js';
import { setFullscreen } from '../chrome/fullscreen.js';
import { resetRotation } from '../view/rotation.js';
import { applySpreadLabel } from '../spread/spread.js';
import { releaseBitmap } from '../view/render-cache.js';

const CLOSING_PANELS = ['outlinePanel', 'bookmarkPanel', 'jumpBox'];

function clearPageHost() {
  const host = els.pageHost;
  if (!host) return;
  const shown = [...host.querySelectorAll('canvas')];
  // The zone's dressing goes with its classes: size, clipping and wrapper.
  cleanupPartZoomDom(host);
  host.replaceChildren();
  // Nothing can show the closed document's pages again: their pixels go now.
  for (const canvas of shown) releaseBitmap(canvas);
}

function showStartScreen() {
  leaveReadingView();
  if (els.docTitle) els.docTitle.textContent = '';
  // A message about the document left behind ("Esc again for home", a zone or page toast) no
  // longer applies on the start screen.
  dismissToast();
  for (const id of CLOSING_PANELS) (els[id] ?? $(id))?.classList.add('closed');
}

/** Leaves the reading view for the start screen (Esc when nothing else is left to close). */
export async function goHome() {
  hideAllHints();
  // A refused full screen: the start screen is shown all the same.
  await setFullscreen(false);
  resetRotation();
  forgetDocument();
  clearPageHost();
  showStartScreen();
  applySpreadLabel();
  emit('went-home');
}

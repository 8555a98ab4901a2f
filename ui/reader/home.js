// The way home: closes the open document and shows the start screen with the recent documents.
// Nothing is written to the store here: the document's position was saved at its last view
// change.

import { state } from './state.js';
import { els, $ } from './dom.js';
import { findAction, provideAction } from './actions.js';
import { invalidateRenders } from './render-cache.js';
import { retireDocument } from './pdf-documents.js';
import { cleanupPartZoomDom } from './zone-dressing.js';
import { renderRecents } from './recents.js';
import { dismissToast } from './toast.js';

const DOC_BUTTONS = ['btnOutline', 'btnJump', 'btnZoomReset', 'btnBookmarks'];
const CLOSING_PANELS = ['outlinePanel', 'bookmarkPanel', 'jumpBox'];

/** Runs the action of another part by name; a part not loaded yet has nothing to do. */
const callAction = (name, ...args) => findAction(name)?.(...args);

/**
 * Steps of other parts that going home calls. By default each is the action of that name, so a
 * part only has to provide its action; setHomeHooks can replace one directly.
 */
export const homeHooks = {
  hideAllHints: () => callAction('hideAllHints'),
  setFullscreen: (on) => callAction('setFullscreen', on),
  applyRotateLabel: () => callAction('applyRotateLabel'),
  updateZoomLabel: () => callAction('updateZoomLabel'),
  applySpreadLabel: () => callAction('applySpreadLabel'),
};

/** Installs steps of another part, e.g. setHomeHooks({ hideAllHints }). */
export function setHomeHooks(hooks) {
  Object.assign(homeHooks, hooks);
}

function standUpright() {
  if (state.rotation === 0) return;
  state.rotation = 0;
  document.body.classList.remove('rot90', 'rot270');
  homeHooks.applyRotateLabel();
}

function forgetDocument() {
  const doc = state.pdfDoc;
  Object.assign(state, {
    pdfDoc: null,
    docId: null,
    currentPage: 1,
    userZoom: 1,
    partZoom: null,
    partZoomBaseCanvas: null,
    pdfPreSpread: false,
  });
  homeHooks.updateZoomLabel();
  // No render still in flight may land on the start screen.
  invalidateRenders(state);
  // The engine keeps the document's bytes in its worker until it is destroyed.
  retireDocument(doc);
}

function clearPageHost() {
  const host = els.pageHost;
  if (!host) return;
  // The zone's dressing goes with its classes: size, clipping and wrapper.
  cleanupPartZoomDom(host);
  host.replaceChildren();
}

function showStartScreen() {
  els.startScreen?.classList.remove('closed');
  els.topbar?.classList.add('hidden-doc');
  els.topbar?.classList.remove('show');
  if (els.docTitle) els.docTitle.textContent = '';
  // A message about the document left behind ("Esc again for home", a zone or page toast) no
  // longer applies on the start screen.
  dismissToast();
  for (const id of DOC_BUTTONS) {
    const button = $(id);
    if (button) button.disabled = true;
  }
  for (const id of CLOSING_PANELS) (els[id] ?? $(id))?.classList.add('closed');
}

/** Leaves the reading view for the start screen (Esc when nothing else is left to close). */
export async function goHome() {
  homeHooks.hideAllHints();
  try {
    await homeHooks.setFullscreen(false);
  } catch {
    // The start screen is shown all the same.
  }
  standUpright();
  forgetDocument();
  clearPageHost();
  showStartScreen();
  homeHooks.applySpreadLabel();
  renderRecents();
}

/** Makes goHome the action Escape's last step runs; the entry module calls it once at load. */
export function installHome() {
  provideAction('goHome', goHome);
}

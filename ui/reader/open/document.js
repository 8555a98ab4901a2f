// The open document: the reader switched to a parsed document, put back on the one before after
// a failed switch, the document forgotten on the way home, and the reading view that stands
// while one is open (start screen closed, top bar and its document buttons live). The only
// module that writes state.pdfDoc and state.docId.

import { state } from '../core/state.js';
import { els, $ } from '../core/dom.js';
import { documentKey } from '../store/format.js';
import { retireDocument, isRetired } from '../pdf/documents.js';
import { invalidateRenders } from '../view/render-cache.js';
import { showPage } from '../view/render.js';
import { setUserZoom, computeBaseScale } from '../view/zoom.js';
import { setCurrentPage } from '../view/position.js';
import { setPreSpread } from '../spread/spread.js';
import { leaveZone } from '../zone/zone-state.js';

// The top-bar buttons that act on an open document; disabled on the start screen.
const DOC_BUTTONS = ['btnOutline', 'btnJump', 'btnZoomReset', 'btnBookmarks', 'btnPrint', 'btnOverview'];

/** What a failed switch puts back: the document on screen, its place, zoom and title. */
export function readerSnapshot() {
  return {
    pdfDoc: state.pdfDoc,
    docId: state.docId,
    currentPage: state.currentPage,
    userZoom: state.userZoom,
    pdfPreSpread: state.pdfPreSpread,
    title: els.docTitle?.textContent ?? '',
  };
}

/** Makes `doc` the open document, under its store key and title. */
export function switchTo(doc, name, sizeBytes) {
  // Nothing still being rendered for the previous document may ever be shown.
  invalidateRenders(state);
  state.pdfDoc = doc;
  setPreSpread(false);
  state.docId = documentKey(name, sizeBytes);
  if (els.docTitle) els.docTitle.textContent = name;
}

function setDocButtons(enabled) {
  for (const id of DOC_BUTTONS) {
    const button = $(id);
    if (button) button.disabled = !enabled;
  }
}

/** The reading view: start screen closed, top bar with its document buttons. */
export function enterReadingView() {
  els.startScreen?.classList.add('closed');
  els.topbar?.classList.remove('hidden-doc');
  setDocButtons(true);
}

/** The start screen again, the top bar reduced and out of view. */
export function leaveReadingView() {
  els.startScreen?.classList.remove('closed');
  els.topbar?.classList.add('hidden-doc');
  els.topbar?.classList.remove('show');
  setDocButtons(false);
}

/**
 * Puts the reader back on the document it showed before a failed switch (or on none). Without
 * this a document whose first view cannot be drawn would leave the reader on it, with the
 * previous one's canvas still on screen under the wrong title and page count.
 */
export async function restoreReader(before) {
  invalidateRenders(state);
  const back = before.pdfDoc && !isRetired(before.pdfDoc) ? before : { ...before, pdfDoc: null, docId: null, title: '' };
  state.pdfDoc = back.pdfDoc;
  state.docId = back.docId;
  setCurrentPage(back.pdfDoc ? back.currentPage : 1, { cause: 'restore' });
  setUserZoom(back.pdfDoc ? back.userZoom : 1);
  setPreSpread(back.pdfPreSpread && Boolean(back.pdfDoc));
  if (els.docTitle) els.docTitle.textContent = back.title;
  if (!back.pdfDoc) {
    els.pageHost?.replaceChildren();
    els.pageHost?.style.removeProperty('width');
    els.pageHost?.style.removeProperty('height');
    leaveReadingView();
    return;
  }
  try {
    await computeBaseScale();
    await showPage(state.currentPage, { cause: 'restore' });
  } catch (err) {
    console.error('restore previous document failed', err);
  }
}

/** No document open any more; the engine lets its bytes go. */
export function forgetDocument() {
  const doc = state.pdfDoc;
  leaveZone();
  state.pdfDoc = null;
  state.docId = null;
  setCurrentPage(1, { cause: 'home' });
  setUserZoom(1);
  setPreSpread(false);
  // No render still in flight may land on the start screen.
  invalidateRenders(state);
  // The engine keeps the document's bytes in its worker until it is destroyed.
  retireDocument(doc);
}

// Opening documents from every source: the file dialog or the page's file chooser, a path (read
// through the host), a file object (read in the page), bytes. Only a parsed document replaces the
// one on screen; the follow-up work after its first view belongs to that document alone.

import { state } from './state.js';
import { els, $ } from './dom.js';
import { IS_HOSTED, host, invoke } from './env.js';
import { MAX_BYTES, INLINE_OPEN_MAX } from './constants.js';
import { showToast, dismissToastIfShowing } from './toast.js';
import { findAction } from './actions.js';
import { t } from '../i18n.js';
import { store } from './store.js';
import { documentKey, restoredPosition } from './store-format.js';
import { loadPdfBytes } from './pdf-bytes.js';
import {
  parsePdf, isPasswordError, holdDocument, releaseDocument, retireDocument, isRetired,
} from './pdf-documents.js';
import { invalidateRenders } from './render-cache.js';
import { computeBaseScale, showPage } from './render.js';
import { refit } from './refit.js';
import {
  fileNameOf, sizeInMiB, dialogAnswerPath, looksLikePdfFile, longReadNotice,
} from './open-names.js';

const LONG_READ_NOTICE_MS = 6000;
const PRE_SPREAD_TOAST_MS = 3600;
const DOC_BUTTONS = ['btnOutline', 'btnJump', 'btnZoomReset', 'btnBookmarks'];

// Openings are numbered as they are asked for. One that is ready only after a later one has
// been shown (a large file still being read when a second launch names a small one) is dropped:
// the document the user asked for last stays on screen.
let openingsAsked = 0;
let newestShown = 0;

/** Runs the action of another part by name; a part not loaded yet has nothing to do. */
const callAction = (name, ...args) => findAction(name)?.(...args);

/**
 * Steps of other parts that an opening calls. By default each is the action of that name; a part
 * can also install its own with setOpenHooks. Until either exists the step does nothing (a
 * scanned spread is never detected, no recent entry is kept).
 */
export const openHooks = {
  updateZoomLabel: () => callAction('updateZoomLabel'),
  detectPreSpread: async (doc) => (await callAction('detectPreSpread', doc)) ?? false,
  applySpreadLabel: () => callAction('applySpreadLabel'),
  buildOutline: async () => callAction('buildOutline'),
  renderBookmarkPanel: () => callAction('renderBookmarkPanel'),
  countJumpPages: () => callAction('countJumpPages'),
  showEdgeHintsBriefly: () => callAction('showEdgeHintsBriefly'),
  setFullscreen: async (on) => callAction('setFullscreen', on),
  captureThumbFromDoc: async (/* doc */) => null,
  addRecent: async (/* path, name, sizeBytes, thumb */) => {},
  removeRecent: async (/* path */) => {},
};

/** Installs the opening's hooks of another part, e.g. setOpenHooks({ buildOutline }). */
export function setOpenHooks(hooks) {
  Object.assign(openHooks, hooks);
}

function toastTooLarge(sizeBytes) {
  showToast(t('fileTooLarge', { mb: sizeInMiB(sizeBytes) }));
}

/** Lets the user choose a document and opens it. Reports its own failures. */
export async function pickAndOpen() {
  if (IS_HOSTED) {
    let answer;
    try {
      answer = await host.dialog.open({
        title: t('dialogOpenPdf'),
        filters: [{ name: 'PDF', extensions: ['pdf'] }],
        multiple: false,
        directory: false,
      });
    } catch (err) {
      console.warn('native dialog failed, fallback', err);
      els.fileInput?.click();
      return;
    }
    const path = dialogAnswerPath(answer);
    if (path) await openPath(path);
    return;
  }
  els.fileInput?.click();
}

/** Opens the document at `path` (running inside the host). Reports its own failures. */
export async function openPath(path) {
  const ticket = ++openingsAsked;
  const name = fileNameOf(path);
  let sizeBytes;
  let bytes;
  try {
    sizeBytes = Number(await invoke('pdf_file_size', { path }));
    if (!Number.isSafeInteger(sizeBytes) || sizeBytes < 0) throw new Error(`pdf_file_size: bad answer ${sizeBytes}`);
    if (sizeBytes > MAX_BYTES) {
      toastTooLarge(sizeBytes);
      return;
    }
    if (sizeBytes > INLINE_OPEN_MAX) showToast(longReadNotice(name, sizeBytes), LONG_READ_NOTICE_MS);
    bytes = await loadPdfBytes(path, sizeBytes);
  } catch (err) {
    console.error('open path failed', err);
    showToast(t('openFailed', { name }));
    Promise.resolve()
      .then(() => openHooks.removeRecent(path))
      .catch((e) => console.warn('removeRecent failed', e));
    return;
  }
  // The thumbnail is taken from this very document, even if another has replaced it meanwhile,
  // so the opening's hold on it passes to the recent entry's work.
  const doc = await openDocument(bytes, name, sizeBytes, { keepHold: true, ticket });
  // The read is over and its outcome shown: the notice would otherwise stay over the first page
  // for seconds (a message that replaced it stays).
  if (sizeBytes > INLINE_OPEN_MAX) dismissToastIfShowing(longReadNotice(name, sizeBytes));
  if (!doc) return;
  finishOpenRecent(path, name, sizeBytes, doc).finally(() => releaseDocument(doc));
}

/** Opens a file object (the page's file chooser, a drop in a plain browser). */
export async function openFile(file) {
  if (!file) return;
  const ticket = ++openingsAsked;
  if (!looksLikePdfFile(file)) {
    showToast(t('pdfOnly'));
    return;
  }
  // Refused before anything is read: reading 600 MiB only to reject it would stall the page.
  if (file.size > MAX_BYTES) {
    toastTooLarge(file.size);
    return;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (err) {
    console.error('read file failed', err);
    showToast(t('openFailed', { name: file.name }));
    return;
  }
  await openDocument(bytes, file.name, file.size, { ticket });
}

/**
 * Opens a document from its bytes. Answers true when it was opened, false otherwise, having
 * told the user why.
 */
export async function openData(source, name, sizeBytes) {
  return (await openDocument(source, name, sizeBytes)) !== null;
}

function readerSnapshot() {
  return {
    pdfDoc: state.pdfDoc,
    docId: state.docId,
    currentPage: state.currentPage,
    userZoom: state.userZoom,
    pdfPreSpread: state.pdfPreSpread,
    title: els.docTitle?.textContent ?? '',
  };
}

function switchTo(doc, name, sizeBytes) {
  // Nothing still being rendered for the previous document may ever be shown.
  invalidateRenders(state);
  state.pdfDoc = doc;
  state.pdfPreSpread = false;
  state.docId = documentKey(name, sizeBytes);
  if (els.docTitle) els.docTitle.textContent = name;
}

/**
 * Puts the reader back on the document it showed before a failed switch (or on none). Without
 * this a document whose first view cannot be drawn would leave the reader on it, with the
 * previous one's canvas still on screen under the wrong title and page count.
 */
async function restoreReader(before) {
  invalidateRenders(state);
  const back = before.pdfDoc && !isRetired(before.pdfDoc) ? before : { ...before, pdfDoc: null, docId: null, title: '' };
  Object.assign(state, {
    pdfDoc: back.pdfDoc,
    docId: back.docId,
    currentPage: back.pdfDoc ? back.currentPage : 1,
    userZoom: back.pdfDoc ? back.userZoom : 1,
    pdfPreSpread: back.pdfPreSpread && Boolean(back.pdfDoc),
  });
  if (els.docTitle) els.docTitle.textContent = back.title;
  openHooks.updateZoomLabel();
  if (!back.pdfDoc) {
    els.pageHost?.replaceChildren();
    els.pageHost?.style.removeProperty('width');
    els.pageHost?.style.removeProperty('height');
    leaveReadingView();
    return;
  }
  try {
    await computeBaseScale();
    await showPage(state.currentPage);
  } catch (err) {
    console.error('restore previous document failed', err);
  }
}

function setDocButtons(enabled) {
  for (const id of DOC_BUTTONS) {
    const button = $(id);
    if (button) button.disabled = !enabled;
  }
}

function enterReadingView() {
  els.startScreen?.classList.add('closed');
  els.topbar?.classList.remove('hidden-doc');
  setDocButtons(true);
}

function leaveReadingView() {
  els.startScreen?.classList.remove('closed');
  els.topbar?.classList.add('hidden-doc');
  els.topbar?.classList.remove('show');
  setDocButtons(false);
}

/**
 * openData's work; answers the opened document, or null after telling the user why not (or,
 * silently, when a document asked for after `ticket` is already on screen).
 * With keepHold the caller takes over the hold on an opened document and releases it itself.
 */
async function openDocument(source, name, sizeBytes, { keepHold = false, ticket = ++openingsAsked } = {}) {
  if (sizeBytes > MAX_BYTES) {
    toastTooLarge(sizeBytes);
    return null;
  }
  let doc = null;
  let before = null;
  try {
    doc = await parsePdf(source instanceof Uint8Array ? source : new Uint8Array(source));
    if (ticket < newestShown) {
      retireDocument(doc);
      doc = null;
      return null;
    }
    newestShown = ticket;
    holdDocument(doc);
    before = readerSnapshot();
    switchTo(doc, name, sizeBytes);

    const saved = store.data.progress[state.docId] ?? null;
    const position = restoredPosition(saved, doc.numPages);
    state.currentPage = position.page;
    state.userZoom = position.zoom;
    openHooks.updateZoomLabel();

    await computeBaseScale();
    // A newer opening switched the reader while this one was fitting: that one owns the view.
    if (state.pdfDoc === doc) await showPage(state.currentPage);
    retireDocument(before.pdfDoc === state.pdfDoc ? null : before.pdfDoc);
    if (state.pdfDoc === doc) {
      enterReadingView();
      // A jump box left open over the previous document now counts this one's pages.
      openHooks.countJumpPages();
      finishOpenSideEffects(saved, doc);
    }
    if (keepHold) holdDocument(doc);
    return doc;
  } catch (err) {
    if (isPasswordError(err)) {
      showToast(t('encryptedPdf'));
    } else {
      console.error('open document failed', err);
      showToast(t('corruptPdf'));
    }
    if (doc && before) {
      if (state.pdfDoc === doc) {
        await restoreReader(before);
      } else if (before.pdfDoc !== state.pdfDoc) {
        // A newer opening took over from this one and will release only this document.
        retireDocument(before.pdfDoc);
      }
      retireDocument(doc);
    } else if (doc) {
      retireDocument(doc);
    }
    return null;
  } finally {
    releaseDocument(doc);
  }
}

/**
 * The follow-up work after a document's first view. Each step acts only while `doc` is still
 * the open document: once another has been opened (or the reader went home) the rest is left
 * undone, so a late spread result, outline or resume toast never lands on the wrong document.
 * @param {object|null} saved the progress record found at opening
 * @param {object} [doc] the document the work belongs to; the open one by default
 */
export async function finishOpenSideEffects(saved, doc = state.pdfDoc) {
  const current = () => doc && state.pdfDoc === doc;
  try {
    if (!current()) return;
    const preSpread = Boolean(await openHooks.detectPreSpread(doc));
    if (!current()) return;
    state.pdfPreSpread = preSpread;
    if (preSpread) {
      if (store.data.settings.spread) {
        store.data.settings.spread = false;
        store.save();
      }
      openHooks.applySpreadLabel();
      // A re-fit, so that a turn asked for meanwhile still lands on its page.
      await refit();
      if (!current()) return;
      showToast(t('preSpreadDetected'), PRE_SPREAD_TOAST_MS);
    } else {
      openHooks.applySpreadLabel();
    }
    await openHooks.buildOutline(doc);
    if (!current()) return;
    openHooks.renderBookmarkPanel();
    openHooks.showEdgeHintsBriefly();
    try {
      await openHooks.setFullscreen(true);
    } catch {
      // A refused full screen leaves the window as it is.
    }
    if (!current()) return;
    if (saved && saved.page > 1) showToast(t('resumedPage', { page: state.currentPage }));
  } catch (err) {
    // A document that was replaced meanwhile may fail only because it has been released.
    if (current()) console.warn('finishOpenSideEffects', err);
  }
}

/**
 * Adds an opened document to the recent documents with a thumbnail of its page 1.
 * @param {object} [doc] the document to take the thumbnail from; the open one by default
 */
export async function finishOpenRecent(path, name, sizeBytes, doc = state.pdfDoc) {
  let thumb = null;
  try {
    thumb = await openHooks.captureThumbFromDoc(doc);
  } catch (err) {
    console.warn('finishOpenRecent', err);
  }
  try {
    await openHooks.addRecent(path, name, sizeBytes, thumb);
  } catch (err) {
    console.warn('finishOpenRecent', err);
  }
}

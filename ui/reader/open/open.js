// Opening documents from every source: the file dialog or the page's file chooser, a path (read
// through the host), a file object (read in the page), bytes. Only a parsed document replaces the
// one on screen; the follow-up work after its first view belongs to that document alone.

import { state } from '../core/state.js';
import { els, $ } from '../core/dom.js';
import { IS_HOSTED, host, invoke } from '../core/env.js';
import { MAX_BYTES, INLINE_OPEN_MAX } from '../core/constants.js';
import { showToast, dismissToastIfShowing } from '../core/toast.js';
import { emit } from '../core/events.js';
import { t } from '../../i18n.js';
import { store } from '../store/store.js';
import { restoredPosition } from '../store/format.js';
import { loadPdfBytes, isNotPdfError } from '../pdf/bytes.js';
import {
  parsePdf, holdDocument, releaseDocument, retireDocument,
} from '../pdf/documents.js';
import { createPasswordFlow, isEncryptionFailure } from './password-flow.js';
import { passwordAsker } from './password-box.js';
import { showPage } from '../view/render.js';
import { refit } from '../refit.js';
import { setCurrentPage } from '../view/position.js';
import {
  readerSnapshot, switchTo, restoreReader, enterReadingView,
} from './document.js';
import { setUserZoom, computeBaseScale } from '../view/zoom.js';
import { setPreSpread, applySpreadLabel } from '../spread/spread.js';
import { detectPreSpread } from '../spread/detect.js';
import { buildOutline } from '../panels/outline.js';
import { renderBookmarkPanel } from '../panels/bookmarks.js';
import { countJumpPages } from '../panels/jump.js';
import { showEdgeHintsBriefly } from '../chrome/hints.js';
import { setFullscreen } from '../chrome/fullscreen.js';
import {
  fileNameOf, sizeInMiB, dialogAnswerPath, looksLikePdfFile, longReadNotice,
} from './names.js';

const LONG_READ_NOTICE_MS = 6000;
const PRE_SPREAD_TOAST_MS = 3600;

// Openings are numbered as they are asked for. One that is ready only after a later one has
// been shown (a large file still being read when a second launch names a small one) is dropped:
// the document the user asked for last stays on screen.
let openingsAsked = 0;
let newestShown = 0;

/**
 * The scanned-spread check an opening runs. The one seam of this module: a test holds a check
 * back through it until a later document is on screen.
 */
export const spreadCheck = { detect: detectPreSpread };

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
    // A name ending in .pdf is no promise: a link so named may lead to anything else.
    showToast(isNotPdfError(err) ? t('pdfOnly') : t('openFailed', { name }));
    emit('path-failed', { path });
    return;
  }
  // The recent entry's thumbnail is taken from this very document, even if another has
  // replaced it meanwhile: a listener that needs it longer holds it before this hold ends.
  const opening = { keepHold: true, ticket };
  const doc = await openDocument(bytes, name, sizeBytes, opening);
  // The read is over and its outcome shown: the notice would otherwise stay over the first page
  // for seconds (a message that replaced it stays).
  if (sizeBytes > INLINE_OPEN_MAX) dismissToastIfShowing(longReadNotice(name, sizeBytes));
  if (!doc) return;
  emit('path-opened', { path, name, sizeBytes, doc, locked: opening.locked });
  releaseDocument(doc);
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

/**
 * openData's work; answers the opened document, or null after telling the user why not (or,
 * silently, when a document asked for after `ticket` is already on screen).
 * With keepHold the caller takes over the hold on an opened document and releases it itself.
 * A locked document asks for its password while its bytes wait in the engine; `opening.locked`
 * tells the caller afterwards that it was one.
 */
async function openDocument(source, name, sizeBytes, opening = {}) {
  const { keepHold = false, ticket = ++openingsAsked } = opening;
  if (sizeBytes > MAX_BYTES) {
    toastTooLarge(sizeBytes);
    return null;
  }
  let doc = null;
  let before = null;
  const asker = passwordAsker(name);
  const password = createPasswordFlow(asker.ask);
  try {
    try {
      doc = await parsePdf(source instanceof Uint8Array ? source : new Uint8Array(source), { onPassword: password.onPassword });
    } finally {
      asker.end();
    }
    opening.locked = password.asked;
    // Cancelled while the engine was still checking the password: the answer came too late.
    if (asker.cancelled || ticket < newestShown) {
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
    setCurrentPage(position.page, { cause: 'open' });
    setUserZoom(position.zoom);

    await computeBaseScale();
    // A newer opening switched the reader while this one was fitting: that one owns the view.
    if (state.pdfDoc === doc) await showPage(state.currentPage, { cause: 'open' });
    retireDocument(before.pdfDoc === state.pdfDoc ? null : before.pdfDoc);
    if (state.pdfDoc === doc) {
      enterReadingView();
      // A jump box left open over the previous document now counts this one's pages.
      countJumpPages();
      finishOpenSideEffects(saved, doc);
    }
    if (keepHold) holdDocument(doc);
    return doc;
  } catch (err) {
    if (password.cancelled) {
      // Cancel: nothing opens and nothing more is said; the document on screen stays as it was.
    } else if (isEncryptionFailure(err)) {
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
    const preSpread = Boolean(await spreadCheck.detect(doc));
    if (!current()) return;
    setPreSpread(preSpread);
    if (preSpread) {
      if (store.data.settings.spread) {
        store.data.settings.spread = false;
        store.save();
      }
      applySpreadLabel();
      // A re-fit, so that a turn asked for meanwhile still lands on its page.
      await refit();
      if (!current()) return;
      showToast(t('preSpreadDetected'), PRE_SPREAD_TOAST_MS);
    } else {
      applySpreadLabel();
    }
    await buildOutline(doc);
    if (!current()) return;
    renderBookmarkPanel();
    showEdgeHintsBriefly();
    // A refused full screen leaves the window as it is.
    await setFullscreen(true);
    if (!current()) return;
    if (saved && saved.page > 1) showToast(t('resumedPage', { page: state.currentPage }));
  } catch (err) {
    // A document that was replaced meanwhile may fail only because it has been released.
    if (current()) console.warn('finishOpenSideEffects', err);
  }
}

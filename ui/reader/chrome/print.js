// Printing the open document (Ctrl+P, btnPrint): the host shows GTK's print dialog and prints the
// document itself, not the screen. A document opened by its path goes by its path; one read from
// a file object has none and goes as its bytes. A locked one goes with its password. In a plain browser there is no such host: the
// button stays hidden and Ctrl+P is the browser's.

import { state } from '../core/state.js';
import { els, $ } from '../core/dom.js';
import { IS_HOSTED, invoke } from '../core/env.js';
import { showToast } from '../core/toast.js';
import { documentPassword } from '../pdf/documents.js';
import { t } from '../../i18n.js';

// The host's refusal of a document that needs a password it was not given (host/app/print_request.h).
const LOCKED_TEXT = 'protected by a password';

// The path each document was opened from; a document read from a file object has none.
const documentPaths = new WeakMap();

/** "path-opened": the document `doc` came from `path`. */
export function rememberDocumentPath({ path, doc }) {
  if (doc && path) documentPaths.set(doc, path);
}

/** The catalogue key that tells the user why printing failed. */
export function printFailureKey(err) {
  return String(err?.message ?? err).includes(LOCKED_TEXT) ? 'printLocked' : 'printFailed';
}

// One print at a time: from the dialog's opening until the job is with the print system.
let printing = false;

/** Opens the print dialog for the open document; cancelling says nothing. */
export async function printDocument() {
  const doc = state.pdfDoc;
  if (!IS_HOSTED || !doc || printing) return;
  printing = true;
  try {
    const args = { page: state.currentPage, pages: doc.numPages, title: els.docTitle?.textContent ?? '' };
    const path = documentPaths.get(doc);
    if (path) args.path = path;
    else args.bytes = await doc.getData();
    // A locked document is printed from the pages the host decrypts with its password.
    const password = documentPassword(doc);
    if (password) args.password = password;
    await invoke('print_document', args);
  } catch (err) {
    console.error('print failed', err);
    showToast(t(printFailureKey(err)));
  } finally {
    printing = false;
  }
}

/** The button exists only where there is a host to print. */
export function setupPrint() {
  const button = $('btnPrint');
  if (button) button.hidden = !IS_HOSTED;
}

// A second copy of the open document, parsed in an engine worker of its own, that only extracts
// text for find: the first search of a long document then reads pages on both cores while the
// reader's own worker stays free to draw pages. The copy costs the file's bytes once more plus
// what the engine parses; it is made only for long documents within a size bound, and it goes
// (worker and all) once every page's text is kept, when another document opens, or at home.

import { pdfjsLib } from '../pdf/engine.js';
import { PDF_OPTIONS } from '../core/constants.js';

// Shorter documents are read by the reader's own worker in a moment.
export const COPY_MIN_PAGES = 200;
// A larger file would cost too much memory twice over.
const COPY_MAX_BYTES = 128 * 1024 * 1024;

let copy = null;

function destroyCopy(entry) {
  entry.dropped = true;
  Promise.resolve()
    .then(() => entry.task?.destroy())
    .catch((err) => console.warn('text copy release failed', err))
    .finally(() => entry.worker?.destroy());
}

async function openCopy(entry) {
  const { length } = await entry.doc.getDownloadInfo();
  if (entry.dropped || !(length <= COPY_MAX_BYTES)) return null;
  const bytes = await entry.doc.getData();
  if (entry.dropped) return null;
  entry.worker = new pdfjsLib.PDFWorker({ name: 'find-text' });
  entry.task = pdfjsLib.getDocument({ ...PDF_OPTIONS, data: bytes, worker: entry.worker });
  const proxy = await entry.task.promise;
  return entry.dropped ? null : proxy;
}

/** The text copy of doc (made on first ask), or null when there is none to be had. */
export function textCopyOf(doc) {
  if (!doc || doc.numPages < COPY_MIN_PAGES) return Promise.resolve(null);
  if (copy?.doc === doc) return copy.ready;
  dropTextCopy();
  const entry = { doc, dropped: false, worker: null, task: null };
  entry.ready = openCopy(entry).catch((err) => {
    console.warn('text copy failed', err);
    return null;
  });
  copy = entry;
  return entry.ready;
}

/** Lets the copy go, if there is one. */
export function dropTextCopy() {
  if (!copy) return;
  destroyCopy(copy);
  copy = null;
}

/** Whether a copy is held now (it costs memory until dropped). */
export const holdsTextCopy = () => copy !== null;

/** Lets the copy go unless it is doc's (another document has been opened). */
export function dropTextCopyUnlessOf(doc) {
  if (copy && copy.doc !== doc) dropTextCopy();
}

// The PDF engine, with its worker set once before any document is opened. Import the engine
// from here so that no caller can reach getDocument before the worker is known: without it
// PDF.js falls back to parsing on the page's own thread (its "fake worker").
import * as pdfjsLib from '../../vendor/pdfjs/pdf.min.mjs';

pdfjsLib.GlobalWorkerOptions.workerSrc = new URL('../../vendor/pdfjs/pdf.worker.min.mjs', import.meta.url).href;

let worker = null;

/**
 * The one worker every document is parsed in, started on first use. Starting a worker (loading
 * and compiling the engine's worker half) takes a few hundred milliseconds; the entry module
 * starts it at boot, so a document named at launch does not wait for it, and later documents
 * share it. A document destroyed through its loading task leaves a worker it was given
 * running: only the document's own data in the worker go.
 */
export function pdfWorker() {
  worker ??= new pdfjsLib.PDFWorker();
  return worker;
}

/**
 * Ends the worker and starts a fresh one, for when no document uses it. A destroyed document's
 * data (its bytes among them) stay in the worker's heap until the worker's own collector runs,
 * which an idle worker seldom does: after a long read, going home left some 160 MiB there.
 */
export function renewWorker() {
  worker?.destroy();
  worker = null;
  pdfWorker();
}

export { pdfjsLib };

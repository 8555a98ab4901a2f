// The PDF engine, loaded on first need, with its worker set once before any document is opened.
// Reach the engine from here so that no caller can reach getDocument before the worker is known:
// without it PDF.js falls back to parsing on the page's own thread (its "fake worker").
// Loaded by a dynamic import, so a start with no document does not fetch, parse and run half a
// megabyte of engine before its first picture: the entry module starts the load at once for a
// document named at launch, and otherwise once the start screen is painted.

import { traceMark } from '../chrome/start-trace.js';

let loading = null;
let worker = null;

/** The engine's module once `loadEngine` has settled (null before): for callers that only run with a document open. */
export let pdfjsLib = null;

/** Loads the engine once; resolves with its module. */
export function loadEngine() {
  loading ??= import('../../vendor/pdfjs/pdf.min.mjs').then((lib) => {
    lib.GlobalWorkerOptions.workerSrc = new URL('../../vendor/pdfjs/pdf.worker.min.mjs', import.meta.url).href;
    pdfjsLib = lib;
    traceMark('engine loaded');
    return lib;
  }, (err) => {
    // A later need tries again.
    loading = null;
    throw err;
  });
  return loading;
}

/**
 * The one worker every document is parsed in, started on first use; the engine must be loaded.
 * Starting a worker (loading and compiling the engine's worker half) takes a few hundred
 * milliseconds; the entry module starts it with the engine, so a document named at launch does
 * not wait for it, and later documents share it. A document destroyed through its loading task
 * leaves a worker it was given running: only the document's own data in the worker go.
 */
export function pdfWorker() {
  if (!pdfjsLib) throw new Error('the PDF engine is not loaded');
  worker ??= new pdfjsLib.PDFWorker();
  return worker;
}

/** Loads the engine and starts its worker; resolves with the engine's module. */
export async function startEngine() {
  const lib = await loadEngine();
  pdfWorker();
  return lib;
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

// The PDF engine, with its worker set once before any document is opened. Import the engine
// from here so that no caller can reach getDocument before the worker is known: without it
// PDF.js falls back to parsing on the page's own thread (its "fake worker").
import * as pdfjsLib from '../../vendor/pdfjs/pdf.mjs';

pdfjsLib.GlobalWorkerOptions.workerSrc = new URL('../../vendor/pdfjs/pdf.worker.mjs', import.meta.url).href;

export { pdfjsLib };

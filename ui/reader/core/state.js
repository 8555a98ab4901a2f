// The reader's shared state: the fields several parts read. Each field has one writer, named in
// ARCHITECTURE.md ("Who owns which state") and held to by tests/ui/state-writers.test.mjs; state
// that one module alone uses lives in that module.

export const state = {
  // The open document (PDF.js document object) and its key; null on the start screen.
  pdfDoc: null,
  docId: null,
  // First page of the current view, from 1 (the left page of a spread).
  currentPage: 1,
  // The user's zoom on top of the fitted scale (0.5 to 4), and the fitted scale itself.
  userZoom: 1,
  baseScale: 1,
  // A page turn is running (one at a time).
  animating: false,
  // Rendered canvases by cache key, oldest first; raising renderSeq voids every render in flight.
  renderCache: new Map(),
  renderSeq: 0,
  // 0, 90 or 270 degrees.
  rotation: 0,
  // Zone zoom: null, "top", "middle" or "bottom", with the full-page canvas kept meanwhile.
  partZoom: null,
  partZoomBaseCanvas: null,
  // Every page of the open document is already a scanned two-page spread.
  pdfPreSpread: false,
};

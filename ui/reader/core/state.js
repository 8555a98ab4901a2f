// The reader's shared state. Every module reads and writes the same object, so a field keeps
// the name the reader state variable has everywhere else (state.currentPage, state.renderSeq…).

export const state = {
  // The open document (PDF.js document object) and its key; null on the start screen.
  pdfDoc: null,
  docId: null,
  // First page of the current view, from 1 (the left page of a spread).
  currentPage: 1,
  // The user's zoom on top of the fitted scale (0.5 to 4), and the fitted scale itself.
  userZoom: 1,
  baseScale: 1,
  // One turn at a time; a request made meanwhile replaces the single pending direction.
  animating: false,
  pendingTurn: 0,
  // Rendered canvases by cache key, oldest first; raising renderSeq voids every render in flight.
  renderCache: new Map(),
  renderSeq: 0,
  indicatorTimer: null,
  resizeTimer: null,
  // 0, 90 or 270 degrees.
  rotation: 0,
  // Zone zoom: null, "top", "middle" or "bottom", with the full-page canvas kept meanwhile.
  partZoom: null,
  partZoomBaseCanvas: null,
  // Every page of the open document is already a scanned two-page spread.
  pdfPreSpread: false,

  // Launch intake: paths wait in the queue until boot reaches its launch step.
  launchReady: false,
  pendingLaunchPaths: [],
  // Lazy thumbnails of recent documents, made one at a time.
  thumbQueue: [],
  thumbQueueBusy: false,
  // Edge hints and the shortcut cheat sheet.
  hintIdleTimer: null,
  hintOverlayOpen: false,
};

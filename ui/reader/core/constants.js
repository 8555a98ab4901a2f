// Constants of the reader, grouped by the job they serve. Values in milliseconds, bytes or
// layout pixels as their names say.

// --- The first picture
// Longest the interface stays out of sight, once the language and paper are in force, waiting for
// a launch document's first view (reader/chrome/first-paint.js).
export const FIRST_PAINT_BOUND_MS = 1000;
// Longest it stays out of sight before that, should boot stall before its language step (the
// catalogue's own fetch has a time limit of its own).
export const FIRST_PAINT_STALL_MS = 5000;

// --- Toast and page indicator
export const TOAST_DEFAULT_MS = 2600;
export const INDICATOR_HIDE_MS = 2500;

// --- Opening documents
export const MAX_BYTES = 536870912; // 512 MiB: largest document opened
export const INLINE_OPEN_MAX = 67108864; // 64 MiB: largest document read in one asset-scheme request (the host serves no larger one)
export const PDF_CHUNK_SIZE = 16777216; // 16 MiB pieces of read_pdf_chunk (the host takes at most 32 MiB)

// The engine's data folders. They are made absolute here: PDF.js hands the strings to its
// worker unchanged, and a relative folder would there resolve against the worker's own URL.
const vendorUrl = (folder) => new URL(`../../vendor/pdfjs/${folder}/`, import.meta.url).href;
export const PDF_OPTIONS = Object.freeze({
  cMapUrl: vendorUrl('cmaps'),
  cMapPacked: true,
  standardFontDataUrl: vendorUrl('standard_fonts'),
  // Decoders for JPEG 2000, ICC colour and JBIG2; without them colour images are lost.
  wasmUrl: vendorUrl('wasm'),
});

// --- Recent documents and thumbnails
export const RECENT_LIMIT = 20;
export const RECENT_GRID_LIMIT = 12;
export const THUMB_MAX_W = 140;
export const THUMB_JPEG_Q = 0.72;
export const THUMB_LAZY_MAX_BYTES = 83886080; // 80 MiB

// --- Page rendering
export const CACHE_LIMIT = 7; // entries kept in renderCache
export const SIDE_RAIL = 58; // width kept free of the page at each side for the shortcut rails
export const PAGE_EDGE_SEAM = 3; // seam between page and every screen edge

// --- Page click zones
export const TURN_EDGE = 0.1; // width of each side zone, as a fraction of the viewport's width

// --- Shortcut hints
export const EDGE_HINT_PX = 56; // distance from a side edge that brings up the edge hints
export const HINT_IDLE_MS = 5000;

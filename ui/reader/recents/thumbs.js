// Thumbnails of page 1 for the recent documents: taken from an opened document, or made lazily
// from a file read through the host into a temporary document of its own.

import { invoke } from '../core/env.js';
import { THUMB_JPEG_Q, THUMB_LAZY_MAX_BYTES } from '../core/constants.js';
import { loadPdfBytes } from '../pdf/bytes.js';
import { parsePdf, destroyTask } from '../pdf/documents.js';
import { thumbSize } from './list.js';

/**
 * The JPEG data URL of page 1 of an opened engine document, at most THUMB_MAX_W wide and never
 * enlarged; null when anything fails (logged as "thumb capture failed").
 */
export async function captureThumbFromDoc(doc) {
  try {
    const page = await doc.getPage(1);
    // The page's own rotation is part of the viewport the engine gives at scale 1.
    const natural = page.getViewport({ scale: 1 });
    const size = thumbSize(natural.width, natural.height);
    const canvas = document.createElement('canvas');
    canvas.width = size.width;
    canvas.height = size.height;
    await page.render({ canvas, viewport: page.getViewport({ scale: size.scale }) }).promise;
    return canvas.toDataURL('image/jpeg', THUMB_JPEG_Q);
  } catch (err) {
    console.warn('thumb capture failed', err);
    return null;
  }
}

/**
 * Makes the thumbnail of the file at `path` in a temporary document, apart from the one being
 * read, and destroys that document at once. Learns the size through `pdf_file_size` when it is
 * not known; `onSize` receives it before the file is read, so a size learned stays even when the
 * rest fails. Answers { thumb, size }; thumb is null when the file is too large for a lazy
 * thumbnail or the capture failed. Throws when the file cannot be sized, read or parsed.
 */
export async function makeLazyThumb(path, knownSize, onSize = () => {}) {
  let size = knownSize;
  if (!Number.isSafeInteger(size) || size < 0) {
    size = Number(await invoke('pdf_file_size', { path }));
    if (!Number.isSafeInteger(size) || size < 0) throw new Error(`pdf_file_size: bad answer ${size}`);
    onSize(size);
  }
  if (size > THUMB_LAZY_MAX_BYTES) return { thumb: null, size };
  const doc = await parsePdf(await loadPdfBytes(path, size));
  try {
    return { thumb: await captureThumbFromDoc(doc), size };
  } finally {
    destroyTask(doc.loadingTask).catch((err) => console.warn('release thumb document failed', err));
  }
}

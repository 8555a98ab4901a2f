// Reloading the open document from its path after the file changed: read and parsed beside the
// one on screen (which keeps answering keys meanwhile), then swapped in at the same page
// (clamped), zoom, spread, rotation, zone and paper. The old picture stays until the new one is
// drawn: the view is replaced by the direct display only once its canvas is rendered, so there
// is no blank frame, no start screen and no toast.

import { state } from '../core/state.js';
import { invoke } from '../core/env.js';
import { MAX_BYTES } from '../core/constants.js';
import { emit } from '../core/events.js';
import { store } from '../store/store.js';
import { saveProgress } from '../store/progress.js';
import { loadPdfBytes } from '../pdf/bytes.js';
import { parsePdf, retireDocument } from '../pdf/documents.js';
import { showPage, requestView } from '../view/render.js';
import { computeBaseScale } from '../view/zoom.js';
import { setCurrentPage } from '../view/position.js';
import { showIndicator } from '../view/indicator.js';
import { spreadActive, setPreSpread } from '../spread/spread.js';
import { setZone } from '../zone/zone-state.js';
import { applyPartZoomView } from '../zone/zone.js';
import { buildOutline } from '../panels/outline.js';
import { renderBookmarkPanel } from '../panels/bookmarks.js';
import { countJumpPages } from '../panels/jump.js';
import { followReload, searchAgainAfterReload } from '../text/find.js';
import { readerSnapshot, switchTo, restoreReader } from './document.js';
import { looksComplete, clampPage, carryProgress } from './reload-rules.js';

// A turn under way is let finish before the swap (it holds canvases of the old document); no
// turn runs longer than this.
const TURN_WAIT_STEP_MS = 30;
const TURN_WAIT_MAX_STEPS = 100;

async function turnsAtRest() {
  for (let i = 0; state.animating && i < TURN_WAIT_MAX_STEPS; i += 1) {
    await new Promise((resolve) => setTimeout(resolve, TURN_WAIT_STEP_MS));
  }
}

/** The file's bytes when they read as a whole PDF, else null (missing, too large, mid-write). */
async function readWhole(path) {
  try {
    const sizeBytes = Number(await invoke('pdf_file_size', { path }));
    if (!Number.isSafeInteger(sizeBytes) || sizeBytes <= 0 || sizeBytes > MAX_BYTES) return null;
    const bytes = await loadPdfBytes(path, sizeBytes);
    return looksComplete(bytes) ? { bytes, sizeBytes } : null;
  } catch (err) {
    console.warn('reload read failed', err);
    return null;
  }
}

/**
 * The view the reader showed, drawn again from the document now open: the zone's band when a
 * zone was in force and the view still allows one, else the direct display (which mounts its
 * canvas only once it is rendered).
 */
async function showAgain(zone) {
  if (zone && state.rotation === 0 && !spreadActive()) {
    // A display of the old document still rendering must not mount over this one.
    requestView();
    setZone(zone, { forgetBase: true });
    await applyPartZoomView();
    showIndicator();
    saveProgress();
    return;
  }
  await showPage(state.currentPage, { cause: 'reload' });
}

/**
 * Reads, parses and shows the file of `target` ({ path, name, doc }: the document opened from
 * it, which must still be the open one). Answers "shown", "broken" (the file is not a whole,
 * readable PDF yet: the old document stays) or "stale" (a newer change or another document
 * overtook it). `adopt(doc)` hears of the new document as it becomes the open one.
 * @param {{path: string, name: string, doc: object}} target
 * @param {() => boolean} superseded
 * @param {(doc: object) => void} adopt
 */
export async function reloadFromPath(target, superseded, adopt) {
  const stale = () => superseded() || state.pdfDoc !== target.doc;
  const read = await readWhole(target.path);
  if (!read) return 'broken';
  if (stale()) return 'stale';
  let doc;
  try {
    doc = await parsePdf(read.bytes);
  } catch (err) {
    console.warn('reload parse failed', err);
    return 'broken';
  }
  await turnsAtRest();
  if (stale()) {
    retireDocument(doc);
    return 'stale';
  }
  return swapIn(doc, target, read.sizeBytes, adopt);
}

async function swapIn(doc, target, sizeBytes, adopt) {
  const before = readerSnapshot();
  const zone = state.partZoom;
  const progress = store.data.progress;
  const keptRecords = { [before.docId]: progress[before.docId] };
  switchTo(doc, target.name, sizeBytes);
  keptRecords[state.docId] = progress[state.docId];
  // The same document, rebuilt: whether it is a scanned spread does not change with a build.
  setPreSpread(before.pdfPreSpread);
  adopt(doc);
  followReload(before.pdfDoc, doc);
  carryProgress(progress, before.docId, state.docId, doc.numPages);
  setCurrentPage(clampPage(before.currentPage, doc.numPages), { cause: 'reload' });
  try {
    await computeBaseScale();
    if (state.pdfDoc !== doc) return 'stale';
    await showAgain(zone);
  } catch (err) {
    // Parsed but not drawable: the version before comes back, with its record.
    console.warn('reload display failed', err);
    if (state.pdfDoc === doc) {
      for (const [key, record] of Object.entries(keptRecords)) {
        if (record) progress[key] = record;
        else delete progress[key];
      }
      adopt(before.pdfDoc);
      await restoreReader(before);
    }
    retireDocument(doc);
    return 'broken';
  }
  store.save();
  retireDocument(before.pdfDoc);
  countJumpPages();
  renderBookmarkPanel();
  buildOutline(doc).catch((err) => console.warn('reload outline failed', err));
  searchAgainAfterReload();
  // The recent entry keeps its one record for the path, with a thumbnail of the new version.
  emit('path-opened', { path: target.path, name: target.name, sizeBytes, doc });
  emit('document-reloaded', { path: target.path, doc, pageCount: doc.numPages });
  return 'shown';
}

// Drag and drop of files onto the window, with the full-window drop mask while a drag is over
// it. Inside the host the shell reports the drag and the dropped paths; in a plain browser the
// page's own drag events carry file objects.

import { els } from '../core/dom.js';
import { IS_HOSTED, listenHost } from '../core/env.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';
import { openPath, openFile } from './open.js';
import { droppedPaths, firstPdfPath } from './drop-paths.js';

const showMask = () => els.dropMask?.classList.remove('closed');
const hideMask = () => els.dropMask?.classList.add('closed');

/**
 * A drop inside the host: the first PDF path opens at once, at any time, during boot too (drops
 * never wait in the launch queue); the other paths are ignored.
 */
export function handleHostDrop(payload) {
  hideMask();
  const paths = droppedPaths(payload);
  const pdf = firstPdfPath(paths);
  if (pdf) {
    openPath(pdf).catch((err) => console.error('drop open failed', err));
  } else if (paths.length > 0) {
    showToast(t('pdfOnly'));
  }
}

function attachHostDrops() {
  const listen = (event, handler) => listenHost(event, handler)
    .catch((err) => console.error(`${event} listen failed`, err));
  listen('drag-enter', showMask);
  listen('drag-leave', hideMask);
  listen('drop', (event) => handleHostDrop(event?.payload));
  // The shell takes the paths; the page only keeps the web view from loading the dropped file.
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => e.preventDefault());
}

/**
 * In a plain browser the enter and leave events of the page's inner elements arrive as well, so
 * the mask stays up until every element entered has been left, or the file is dropped.
 */
function attachPageDrops() {
  let depth = 0;
  window.addEventListener('dragenter', (e) => {
    e.preventDefault();
    depth += 1;
    showMask();
  });
  window.addEventListener('dragleave', (e) => {
    e.preventDefault();
    depth -= 1;
    if (depth <= 0) {
      depth = 0;
      hideMask();
    }
  });
  // Accepting the drag here is what makes the page a drop target.
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => {
    // Left to itself the browser would navigate to the file.
    e.preventDefault();
    depth = 0;
    hideMask();
    const file = e.dataTransfer?.files?.[0];
    if (!file) return;
    openFile(file).catch((err) => console.error('drop open failed', err));
  });
}

/** Attaches the drag and drop listeners of this environment; the entry module calls it at load. */
export function attachDropListeners() {
  if (IS_HOSTED) attachHostDrops();
  else attachPageDrops();
}

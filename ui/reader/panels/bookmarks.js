// Per-document bookmarks: the sorted page list in the document's progress record, the
// ribbon on bookmarked pages on screen, and the bookmark panel. The list is the only
// state; ribbon and panel are redrawn from it each time.

import { state } from '../core/state.js';
import { els } from '../core/dom.js';
import { docState } from '../store/progress.js';
import { store } from '../store/store.js';
import { showToast } from '../core/toast.js';
import { emit } from '../core/events.js';
import { showPage } from '../view/render.js';
import { visiblePages } from '../spread/spread.js';
import { emptyListLine, listButton } from './list.js';
import { t } from '../../i18n.js';

// Distance of each ribbon from the host's right edge when two pages stand side by side.
const PAIR_RIBBON_RIGHT = ['53.5%', '3.5%'];

/**
 * The open document's bookmark list itself (changes to it are stored), created empty
 * when missing; a fresh list that is not stored when no document is open.
 */
export function getBookmarks() {
  const record = state.pdfDoc ? docState() : null;
  if (!record) return [];
  if (!Array.isArray(record.bookmarks)) record.bookmarks = [];
  return record.bookmarks;
}

export function isBookmarked(p) {
  return Boolean(state.pdfDoc) && getBookmarks().includes(p);
}

/** Adds or removes the current page (in a spread, its first page). */
export function toggleBookmark() {
  if (!state.pdfDoc) return;
  const list = getBookmarks();
  const page = state.currentPage;
  const at = list.indexOf(page);
  if (at >= 0) {
    list.splice(at, 1);
    showToast(t('bookmarkRemoved', { page }));
  } else {
    list.push(page);
    list.sort((a, b) => a - b);
    showToast(t('bookmarkAdded', { page }));
  }
  bookmarksChanged();
}

/** The list changed: stored, and every picture of it (ribbons, panel, overview) drawn again. */
function bookmarksChanged() {
  store.save();
  updateRibbon();
  renderBookmarkPanel();
  emit('bookmarks-changed');
}

/** Redraws the ribbons of the bookmarked pages on screen; none on a magnified zone. */
export function updateRibbon() {
  const host = els.pageHost;
  if (!host) return;
  for (const ribbon of host.querySelectorAll('.bookmark-ribbon')) ribbon.remove();
  if (!state.pdfDoc || state.partZoom) return;
  const pages = visiblePages();
  pages.forEach((page, i) => {
    if (!isBookmarked(page)) return;
    const ribbon = document.createElement('div');
    ribbon.className = 'bookmark-ribbon';
    if (pages.length === 2) ribbon.style.right = PAIR_RIBBON_RIGHT[i];
    host.appendChild(ribbon);
  });
}

function bookmarkRow(page) {
  const row = document.createElement('div');
  row.className = 'bm-row';
  const go = listButton('outline-item', t('pageLabel', { n: page }));
  go.addEventListener('click', () => {
    closeBookmarkPanel();
    showPage(page).catch((err) => console.error('bookmark display failed', err));
  });
  const del = listButton('bm-del', '✕');
  del.title = t('removeBookmarkTitle');
  del.addEventListener('click', () => removeBookmark(page));
  row.append(go, del);
  return row;
}

function removeBookmark(page) {
  const list = getBookmarks();
  const at = list.indexOf(page);
  if (at >= 0) list.splice(at, 1);
  bookmarksChanged();
}

/** Rebuilds the bookmark list of the panel. */
export function renderBookmarkPanel() {
  const list = els.bookmarkList;
  if (!list) return;
  list.replaceChildren();
  if (!state.pdfDoc) return;
  const pages = getBookmarks();
  if (pages.length === 0) {
    list.appendChild(emptyListLine('noBookmarks'));
    return;
  }
  list.append(...pages.map(bookmarkRow));
}

export function isBookmarkPanelOpen() {
  return !els.bookmarkPanel.classList.contains('closed');
}

export function closeBookmarkPanel() {
  els.bookmarkPanel.classList.add('closed');
}

/** The top-bar button: the list is rebuilt, then the panel opens or closes. */
export function toggleBookmarkPanel() {
  renderBookmarkPanel();
  els.bookmarkPanel.classList.toggle('closed');
}


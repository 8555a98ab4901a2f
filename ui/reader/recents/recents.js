// The recent documents (running inside the host): the list in the store, the grid of cards on
// the start screen, and lazy thumbnails for the records that have none. In a plain browser a
// document has no path: nothing is added and the section stays closed.

import { els, $ } from '../core/dom.js';
import { IS_HOSTED } from '../core/env.js';
import { RECENT_GRID_LIMIT } from '../core/constants.js';
import { store } from '../store/store.js';
import { fileNameOf } from '../open/names.js';
import { openPath } from '../open/open.js';
import { holdDocument, releaseDocument, isPasswordError } from '../pdf/documents.js';
import { captureThumbFromDoc, makeLazyThumb } from './thumbs.js';
import { t } from '../../i18n.js';
import {
  recentList, findRecent, hasThumb, withRecentAdded, withRecentRemoved, createThumbQueue,
} from './list.js';

/**
 * Puts a document at the front of the list and writes the list to disk at once. A `locked`
 * document (it needed a password) keeps no picture of its page.
 */
export async function addRecent(path, name, sizeBytes, thumb, locked = false) {
  if (!path) return;
  store.data.recents = withRecentAdded(recentList(store.data), {
    path, name, sizeBytes, thumb, locked, ts: Date.now(),
  });
  store.save();
  const written = store.flush();
  renderRecents();
  await written;
}

/**
 * A document opened by its path joins the list with a thumbnail of its page 1, taken from that
 * very document even if another replaces it meanwhile (it is held until the thumbnail is made).
 */
export function recordOpened({ path, name, sizeBytes, doc, locked = false }) {
  if (locked) {
    // Page 1 of a locked document would sit readable in the data file.
    addRecent(path, name, sizeBytes, null, true).catch((err) => console.warn('recent entry failed', err));
    return;
  }
  holdDocument(doc);
  addWithThumb(path, name, sizeBytes, doc).finally(() => releaseDocument(doc));
}

async function addWithThumb(path, name, sizeBytes, doc) {
  let thumb = null;
  try {
    thumb = await captureThumbFromDoc(doc);
  } catch (err) {
    console.warn('recent thumb failed', err);
  }
  try {
    await addRecent(path, name, sizeBytes, thumb);
  } catch (err) {
    console.warn('recent entry failed', err);
  }
}

/** Drops a path from the list (its opening failed while sizing or reading). */
export function removeRecent(path) {
  store.data.recents = withRecentRemoved(recentList(store.data), path);
  store.save();
  renderRecents();
}

/**
 * Makes the thumbnail of one record lazily. The list may change during the waits, so the result
 * goes only into the record that has the path when it is done. Failures are logged, never
 * shown: the placeholder stays and the record is tried again at the next rendering.
 */
export async function loadRecentThumb(recent) {
  if (!IS_HOSTED || hasThumb(recent)) return;
  const { path } = recent;
  try {
    const made = await makeLazyThumb(path, recent.size, (size) => { recent.size = size; });
    if (!made.thumb) return;
    const current = findRecent(recentList(store.data), path);
    if (!current) return;
    current.thumb = made.thumb;
    if (Number.isSafeInteger(made.size)) current.size = made.size;
    store.save();
    renderRecents();
  } catch (err) {
    if (isPasswordError(err)) {
      // Locked since it was listed: no picture is made of it, now or at later renderings.
      markLocked(path);
      return;
    }
    console.warn('recent thumb load failed', path, err);
  }
}

function markLocked(path) {
  const current = findRecent(recentList(store.data), path);
  if (!current) return;
  current.locked = true;
  delete current.thumb;
  store.save();
  renderRecents();
}

// Lazy thumbnails of recent documents, made one at a time.
const thumbQueue = createThumbQueue({ thumbQueue: [], thumbQueueBusy: false }, loadRecentThumb);
export const { queueRecentThumb, drainThumbQueue } = thumbQueue;

function thumbElement(record) {
  if (record.locked === true) return lockedPlaceholder();
  if (hasThumb(record)) {
    const img = document.createElement('img');
    img.className = 'recent-thumb';
    img.alt = '';
    img.loading = 'lazy';
    img.src = record.thumb;
    return img;
  }
  return placeholder();
}

/** The white card with "PDF" that stands where no picture is. */
function placeholder() {
  const card = document.createElement('div');
  card.className = 'recent-thumb recent-thumb-placeholder';
  card.textContent = 'PDF';
  return card;
}

/** The placeholder of a locked document, with its small lock mark. */
function lockedPlaceholder() {
  const card = placeholder();
  card.classList.add('recent-thumb-locked');
  const lock = document.createElement('span');
  lock.className = 'recent-lock';
  lock.setAttribute('role', 'img');
  lock.setAttribute('aria-label', t('passwordLocked'));
  lock.title = t('passwordLocked');
  card.append(lock);
  return card;
}

function buildCard(record) {
  const { path } = record;
  const card = document.createElement('button');
  card.type = 'button';
  card.className = 'recent-card';
  card.title = path;
  const label = document.createElement('span');
  label.className = 'recent-name';
  // A name reads in its own direction: under Arabic or Urdu a Latin name would otherwise lose
  // its beginning to the ellipsis, and a row of such names all look alike.
  label.dir = 'auto';
  label.textContent = typeof record.name === 'string' && record.name !== '' ? record.name : fileNameOf(path);
  card.append(thumbElement(record), label);
  // The path the record had when the card was built, whatever the list holds by the click.
  card.addEventListener('click', () => {
    openPath(path).catch((err) => console.error('open recent failed', err));
  });
  return card;
}

/** Rebuilds the section from the list: up to RECENT_GRID_LIMIT cards, most recent first. */
export function renderRecents() {
  if (!IS_HOSTED) return;
  const list = recentList(store.data);
  $('recentBox')?.classList.toggle('closed', list.length === 0);
  const grid = els.recentList ?? $('recentList');
  if (!grid) return;
  grid.replaceChildren();
  grid.className = 'recent-grid';
  const shown = list.filter((record) => typeof record?.path === 'string').slice(0, RECENT_GRID_LIMIT);
  grid.append(...shown.map(buildCard));
  // Queued only after the cards are in: a thumbnail that finishes at once re-renders a whole grid.
  for (const record of shown) if (!hasThumb(record)) queueRecentThumb(record);
}

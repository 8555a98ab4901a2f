// Watching the open document's file (running inside the host): the host watches the path of a
// document opened by path and sends "pdf-changed" { path, present } once the file has been
// still; the reader then reloads it (reload.js) or, for a file deleted or moved away, says so
// once and keeps the document on screen from memory. A file that comes back is reloaded.
// Documents from file objects have no path and are not watched. F5 reloads by hand.

import { state } from '../core/state.js';
import { IS_HOSTED, invoke, listenHost } from '../core/env.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';
import { createReloadGate } from './reload-rules.js';
import { reloadFromPath } from './reload.js';

// The document being watched: { path, name, doc }, or null.
let watched = null;
// The watched file is gone; said once until it comes back.
let gone = false;

const gate = createReloadGate({
  attempt: (superseded) => {
    const target = watched;
    if (!target) return Promise.resolve('stale');
    return reloadFromPath(target, superseded, (doc) => {
      if (watched?.path === target.path) watched = { ...watched, doc };
    });
  },
  onBroken: () => {
    if (watched) showToast(t('reloadFailed'));
  },
});

function stopWatching() {
  if (!watched) return;
  watched = null;
  gone = false;
  gate.quiet();
  invoke('unwatch_pdf').catch((err) => console.warn('unwatch failed', err));
}

/** A document opened by its path ("path-opened"): its file is watched from now on. */
export function watchOpened({ path, name, doc }) {
  if (!IS_HOSTED || !doc || doc !== state.pdfDoc) return;
  // A reload announces its own document under the path already watched.
  if (watched?.path === path && watched.doc === doc) return;
  watched = { path, name, doc };
  gone = false;
  gate.quiet();
  invoke('watch_pdf', { path }).catch((err) => console.warn('watch failed', err));
}

/** A view was shown: a document that is not the watched one (a file object, another path) ends the watch. */
export function followOpenDocument() {
  if (watched && watched.doc !== state.pdfDoc) stopWatching();
}

/** The reader went home: nothing is watched. */
export const unwatchDocument = stopWatching;

/**
 * The entry every change goes through: the host's "pdf-changed" payload { path, present }.
 * Answers the promise of the reload it starts (or of the one under way), else nothing.
 */
export function documentChanged(payload) {
  if (!watched || payload?.path !== watched.path) return undefined;
  if (payload.present === false) {
    gate.quiet();
    if (!gone) showToast(t('docGone'));
    gone = true;
    return undefined;
  }
  gone = false;
  return gate.changed();
}

/** F5: reloads the watched document now; a failure is told at once. */
export function reloadDocument() {
  if (!watched) return undefined;
  return gate.changed({ manual: true });
}

/** Attaches the host's "pdf-changed" listener; the entry module calls it at load. */
export function attachDocumentWatch() {
  listenHost('pdf-changed', (event) => documentChanged(event?.payload)).catch((err) =>
    console.error('pdf-changed listen failed', err));
}

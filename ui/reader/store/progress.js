// Remembers where the open document is being read: the first page of the
// view on the stage and the user's zoom, saved with the usual delay.

import { state } from '../core/state.js';
import { store } from './store.js';

/**
 * The open document's progress record, created empty when the store has none for it; null
 * while no document is open. Schedules no save: the callers that change the record do.
 */
export function docState() {
  if (!state.docId) return null;
  const progress = store.data.progress;
  if (!progress[state.docId]) progress[state.docId] = {};
  return progress[state.docId];
}

/** Saves the page and zoom of the open document, with the usual delay. */
export function saveProgress() {
  if (!state.docId) return;
  const record = docState();
  if (!record) return;
  record.page = state.currentPage;
  record.zoom = state.userZoom;
  record.ts = Date.now();
  store.save();
}

// Remembers where the open document is being read: the first page of the
// view on the stage and the user's zoom, saved with the usual delay.

import { state } from '../core/state.js';
import { docState } from './doc-state.js';
import { store } from './store.js';

export function saveProgress() {
  if (!state.docId) return;
  const record = docState();
  if (!record) return;
  record.page = state.currentPage;
  record.zoom = state.userZoom;
  record.ts = Date.now();
  store.save();
}

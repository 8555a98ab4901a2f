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

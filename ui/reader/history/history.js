// The history of jumps of the open document, kept in memory while the reader runs (never in the
// data file), and the two steps through it. It follows the reading position's announcements
// ("page-changed"): a jump records the view left and its target, a turn or a re-fit moves the
// current entry along with the reading. Back and forward are direct displays, like Home and End.
//
// The history belongs to the document it was made on: any other document on screen (a new
// opening, a version swapped in before "document-reloaded" adopts it) sees an empty one, and a
// failed opening that puts the previous document back finds that document's history again.

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { t } from '../../i18n.js';
import { showPage } from '../view/render.js';
import { spreadStart } from '../spread/spread.js';
import {
  emptyHistory, recordJump, followReading, step, backTarget, clampHistory,
} from './model.js';

let kept = { doc: null, history: emptyHistory() };

// Entries on the same view are one: in the spread view a page stands for its spread.
const options = () => ({ viewOf: spreadStart });

/** The open document's history (empty when it was made on another document). */
function current() {
  return kept.doc === state.pdfDoc && state.pdfDoc ? kept.history : emptyHistory();
}

function keep(history) {
  kept = { doc: state.pdfDoc, history };
  applyBackButton();
}

/** The back button: shown only while there is a way back, naming the page it returns to. */
export function applyBackButton() {
  const button = $('btnBack');
  if (!button) return;
  const page = state.pdfDoc ? backTarget(current()) : null;
  button.classList.toggle('closed', page === null);
  if (page === null) return;
  button.textContent = t('btnBack', { page });
  button.title = t('btnBackTitle', { page });
}

/**
 * "page-changed": a jump is recorded, a turn or a re-fit carries the current entry along. The
 * steps themselves ("history") were recorded by `historyStep`; an opening, a restore, a reload
 * and the way home leave it to the document checks and the events of their own.
 */
export function followPosition({ page, previous, cause }) {
  if (!state.pdfDoc) return;
  if (cause === 'jump') keep(recordJump(current(), previous, page, options()));
  else if (cause === 'turn' || cause === 'refit') keep(followReading(current(), page, options()));
  else applyBackButton();
}

/** "document-reloaded": the history moves to the new version, its pages within its count. */
export function clampToReload({ doc, pageCount }) {
  if (!kept.doc || doc !== state.pdfDoc) return;
  kept = { doc, history: clampHistory(kept.history, pageCount, options()) };
  applyBackButton();
}

/** "went-home" (and anything else that ends the document): nothing to go back to. */
export function clearHistory() {
  kept = { doc: null, history: emptyHistory() };
  applyBackButton();
}

/**
 * One step back (-1) or forward (+1): the view of that entry, shown at once (a turn still
 * running yields to it, as to Home and End). At either end nothing happens.
 */
export async function historyStep(dir) {
  if (!state.pdfDoc) return;
  const next = step(current(), state.currentPage, dir);
  if (!next) return;
  keep(next.history);
  await showPage(next.page, { cause: 'history' });
}

export const historyBack = () => historyStep(-1);
export const historyForward = () => historyStep(1);

// The find box: Ctrl+F (or F3) opens it, typing searches the whole document after a short pause,
// Enter and F3 go to the next match and with Shift to the previous one, wrapping at the ends
// with a word, and Escape closes it. The search reads from the view on screen onward and then
// wraps, so the nearest match becomes current as soon as its page is read, long before the
// count is whole ("1 / 12+"); steps go through the matches found so far. The page of the
// current match is shown (its spread in the spread view, the whole page when a zone was in force).

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';
import { showPage, focusReader } from '../view/render.js';
import { visiblePages } from '../spread/spread.js';
import { searchDocument } from './search.js';
import { searchQueryOf, matchStarts } from './normalize.js';
import { pageSearchText, keepOnlyTextsOf, keptPageText, onExactText } from './page-texts.js';
import { hostLanes, hostPathOf, releaseHostTexts } from './host-texts.js';
import { documentPassword } from '../pdf/documents.js';
import {
  found, resetFound, addPageMatches, replacePageMatches, nearestMatch, stepTarget, countText,
} from './find-state.js';
import { refreshHighlights } from './text-layer.js';

// Typing waits this long for the next key before it searches.
const TYPING_PAUSE_MS = 150;
// The count and the progress line follow a running search at most this often.
const PROGRESS_EVERY_MS = 100;
// Questions kept in flight on the reader's worker: enough that it never waits for the next, few
// enough that a page render asked meanwhile does not wait long behind them.
const MAIN_DEPTH = 3;
// After a turn the reader's worker draws the neighbours the next turn will want: the search
// leaves it to that for a while.
const AFTER_TURN_MS = 500;

let typingTimer = null;
// The document the box was opened over.
let openedFor = null;
// Raised by every search started; an older one stops at its next page.
let searchRun = 0;
// A step asked past the matches known while the search still ran: +1, -1, or 0 for none.
let pendingStep = 0;

const box = () => $('findBox');
const input = () => $('findInput');

export const isFindBoxOpen = () => Boolean(box()) && !box().classList.contains('closed');

function showCount() {
  const count = $('findCount');
  if (!count) return;
  const none = found.complete && found.query !== '' && found.matches.length === 0;
  count.textContent = none ? t('findNone') : countText(found.current, found.matches.length, found.complete);
  count.classList.toggle('none', none);
}

function showProgress(fraction, running) {
  box()?.style.setProperty('--find-progress', String(fraction));
  box()?.classList.toggle('searching', running);
}

/** Puts the current match on screen: its page shown if need be, its mark drawn. */
function showCurrentMatch() {
  showCount();
  const match = found.matches[found.current];
  if (!match) return;
  found.reveal = true;
  if (!visiblePages().includes(match.page) || state.partZoom) {
    showPage(match.page).catch((err) => console.error('find display failed', err));
  } else {
    refreshHighlights();
  }
}

/**
 * A lane's pause: nothing new is asked while a turn animates or renders its target, nor for
 * `settleMs` after it was last seen doing so.
 */
function turnGuard(settleMs) {
  let busyAt = -Infinity;
  return () => {
    const now = performance.now();
    if (state.animating) busyAt = now;
    return now - busyAt < settleMs;
  };
}

/**
 * The lanes a search of doc reads pages through: the host's extractor for a document opened by
 * its path, else the reader's own worker. (A second engine worker over a copy of the document
 * was tried and measured slower on a loaded machine: bench/README.md.)
 */
function searchLanes(doc) {
  const engineText = (num) => pageSearchText(doc, num);
  const path = hostPathOf(doc);
  if (path) {
    return hostLanes(doc, {
      path, password: documentPassword(doc), engineText, paused: turnGuard(AFTER_TURN_MS), engineDepth: MAIN_DEPTH,
    });
  }
  return [{ textOf: engineText, depth: MAIN_DEPTH, paused: turnGuard(AFTER_TURN_MS) }];
}

/**
 * Counts page `num` again from the engine's text of it, which has replaced the host's: the
 * offsets of its marks must be those of the text layer. A current match that went away gives
 * way to the nearest one.
 */
function recountPage(num, text) {
  const had = found.current;
  replacePageMatches(num, matchStarts(text, found.query));
  if (had >= 0 && found.current < 0) found.current = nearestMatch();
  showCount();
}

onExactText((doc, num, text) => {
  if (found.doc === doc && found.query && found.coverage?.has(num)) recountPage(num, text);
});

/**
 * A page has been read: the nearest match becomes current once known, a step waiting for it is
 * taken. With `keepView` (a reloaded document) the current match is marked without being shown.
 */
function pageRead(num, starts, text, { keepView = false } = {}) {
  // The engine's text of the page came while the host's was on its way: it is the one to count.
  const kept = text === undefined ? undefined : keptPageText(found.doc, num);
  addPageMatches(num, kept?.exact && kept.text !== text ? matchStarts(kept.text, found.query) : starts);
  if (found.current < 0) {
    const nearest = nearestMatch();
    if (nearest >= 0) {
      found.current = nearest;
      if (keepView) {
        showCount();
        refreshHighlights();
        return;
      }
      // Every match lies before the view the search started from: the first one, from the top.
      if (found.matches[nearest].page < found.coverage.from) showToast(t('findFromStart'));
      showCurrentMatch();
      return;
    }
  }
  if (pendingStep && takeStep(pendingStep)) return;
  if (starts.length && visiblePages().includes(num)) refreshHighlights();
}

/**
 * Searches the open document for what the field holds, from scratch, from the view on screen.
 * With keepView the view stays where it is (a reloaded document): the first match from it
 * becomes current without being shown.
 */
function startSearch({ keepView = false } = {}) {
  clearTimeout(typingTimer);
  typingTimer = null;
  const doc = state.pdfDoc;
  const query = searchQueryOf(input()?.value);
  const run = ++searchRun;
  pendingStep = 0;
  const from = visiblePages()[0] ?? state.currentPage;
  resetFound(doc, query, from);
  refreshHighlights();
  showProgress(0, false);
  showCount();
  if (!doc || !query) return;
  let shownAt = 0;
  showProgress(0, true);
  searchDocument(doc, query, {
    from,
    lanes: searchLanes(doc),
    cancelled: () => run !== searchRun || state.pdfDoc !== doc,
    onPage: (num, starts, text) => pageRead(num, starts, text, { keepView }),
    onProgress: (done, total) => {
      const now = performance.now();
      if (now - shownAt < PROGRESS_EVERY_MS) return;
      shownAt = now;
      showProgress(done / total, true);
      showCount();
    },
  }).then((whole) => {
    if (!whole) return;
    // Every page's text is kept here now: the host's copies of the document may go.
    releaseHostTexts();
    found.complete = true;
    showProgress(1, false);
    if (pendingStep) takeStep(pendingStep);
    pendingStep = 0;
    showCount();
  }).catch((err) => {
    console.error('find failed', err);
    showProgress(0, false);
  });
}

/**
 * The box has opened over a document the host reads: its pages are read from the view on screen
 * while the query is still being typed, so the search that follows finds them kept (or on their
 * way). It stops once a search starts, the box closes or another document opens.
 */
function readAhead(doc) {
  if (!hostPathOf(doc)) return;
  const run = searchRun;
  searchDocument(doc, '', {
    from: visiblePages()[0] ?? state.currentPage,
    lanes: searchLanes(doc),
    cancelled: () => run !== searchRun || state.pdfDoc !== doc || !isFindBoxOpen(),
    onPage: () => {},
  }).catch((err) => console.warn('find read-ahead failed', err));
}

/** Opens the box with its text selected, searching again if the document changed meanwhile. */
export function openFindBox() {
  if (!state.pdfDoc || !box()) return;
  box().classList.remove('closed');
  box().setAttribute('aria-hidden', 'false');
  openedFor = state.pdfDoc;
  input().focus({ preventScroll: true });
  input().select();
  if (input().value && (found.doc !== state.pdfDoc || found.query !== searchQueryOf(input().value))) startSearch();
  else if (!found.complete) readAhead(state.pdfDoc);
}

/** Closes the box; its highlights go, the text typed stays for the next time. */
export function closeFindBox() {
  if (!isFindBoxOpen()) return;
  box().classList.add('closed');
  box().setAttribute('aria-hidden', 'true');
  searchRun += 1;
  clearTimeout(typingTimer);
  releaseHostTexts();
  resetFound();
  refreshHighlights();
  showProgress(0, false);
  showCount();
  input().blur();
  focusReader();
}

/**
 * Next (+1) or previous (-1) match. With the box closed it opens it; before the results of the
 * text in the field exist it searches. A step that may pass pages the running search has not
 * read yet is taken once they are.
 */
export function findStep(dir) {
  if (!state.pdfDoc) return;
  if (!isFindBoxOpen()) {
    openFindBox();
    return;
  }
  if (found.doc !== state.pdfDoc || found.query !== searchQueryOf(input().value)) {
    startSearch();
    return;
  }
  takeStep(dir);
}

/**
 * Goes `dir` from the current match through the matches found so far. A step that may pass
 * pages not read yet is taken once they are (answers false meanwhile); before the nearest match
 * is known, it comes by itself.
 */
function takeStep(dir) {
  pendingStep = 0;
  if (found.current < 0 && !found.complete) return false;
  const { index, wrapped, sure } = stepTarget(dir);
  if (index < 0) return false;
  if (!sure) {
    pendingStep = dir;
    return false;
  }
  if (wrapped) showToast(t(dir > 0 ? 'findFromStart' : 'findFromEnd'));
  found.current = index;
  showCurrentMatch();
  return true;
}

/** A view was shown: a box, results and kept text that belong to a document no longer open go. */
export function dropStaleResults() {
  if (isFindBoxOpen() && openedFor !== state.pdfDoc) closeFindBox();
  else if (found.doc && found.doc !== state.pdfDoc) resetFound();
  keepOnlyTextsOf(state.pdfDoc);
  releaseHostTexts(state.pdfDoc);
}

/** The document the box is open over was reloaded as `to`: the box stays open over the new one. */
export function followReload(from, to) {
  if (openedFor === from) openedFor = to;
}

/** After a reload: an open box runs its query again on the new text, the view left in place. */
export function searchAgainAfterReload() {
  if (isFindBoxOpen() && openedFor === state.pdfDoc && input()?.value) startSearch({ keepView: true });
}

/** Wires the field: typing searches after a pause. */
export function attachFindBox() {
  input()?.addEventListener('input', () => {
    clearTimeout(typingTimer);
    typingTimer = setTimeout(startSearch, TYPING_PAUSE_MS);
  });
}

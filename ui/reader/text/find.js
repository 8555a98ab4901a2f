// The find box: Ctrl+F (or F3) opens it, typing searches the whole document after a short pause,
// Enter and F3 go to the next match and with Shift to the previous one, wrapping at the ends
// with a word, and Escape closes it. The first match from the view on screen becomes current as
// soon as it is found; the page of the current match is shown (its spread in the spread view,
// the whole page when a zone was in force).

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';
import { showPage, focusReader } from '../view/render.js';
import { visiblePages } from '../spread/spread.js';
import { searchDocument } from './search.js';
import { searchQueryOf } from './normalize.js';
import {
  found, resetFound, addPageMatches, firstMatchFrom, stepFrom, countText,
} from './find-state.js';
import { refreshHighlights } from './text-layer.js';

// Typing waits this long for the next key before it searches.
const TYPING_PAUSE_MS = 150;
// The count and the progress line follow a running search at most this often.
const PROGRESS_EVERY_MS = 100;

let typingTimer = null;
// The document the box was opened over.
let openedFor = null;
// Raised by every search started; an older one stops at its next page.
let searchRun = 0;
// A step asked past the last match while the search still ran: +1, -1, or 0 for none.
let stepWhenComplete = 0;

const box = () => $('findBox');
const input = () => $('findInput');

export const isFindBoxOpen = () => Boolean(box()) && !box().classList.contains('closed');

function showCount() {
  const count = $('findCount');
  if (!count) return;
  const none = found.complete && found.query !== '' && found.matches.length === 0;
  count.textContent = none ? t('findNone') : countText(found.current, found.matches.length);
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
 * Searches the open document for what the field holds, from scratch. With keepView the view
 * stays where it is (a reloaded document): the first match from it becomes current without
 * being shown.
 */
function startSearch({ keepView = false } = {}) {
  clearTimeout(typingTimer);
  typingTimer = null;
  const doc = state.pdfDoc;
  const query = searchQueryOf(input()?.value);
  const run = ++searchRun;
  stepWhenComplete = 0;
  resetFound(doc, query);
  refreshHighlights();
  showProgress(0, false);
  showCount();
  if (!doc || !query) return;
  const from = visiblePages()[0] ?? state.currentPage;
  let shownAt = 0;
  showProgress(0, true);
  searchDocument(doc, query, {
    cancelled: () => run !== searchRun || state.pdfDoc !== doc,
    onPage: (num, starts) => {
      addPageMatches(num, starts);
      if (found.current < 0 && num >= from) {
        found.current = firstMatchFrom(from);
        if (keepView) {
          showCount();
          refreshHighlights();
        } else {
          showCurrentMatch();
        }
      } else if (visiblePages().includes(num)) {
        refreshHighlights();
      }
    },
    onProgress: (done, total) => {
      const now = performance.now();
      if (now - shownAt < PROGRESS_EVERY_MS) return;
      shownAt = now;
      showProgress(done / total, true);
      showCount();
    },
  }).then((whole) => {
    if (!whole) return;
    found.complete = true;
    showProgress(1, false);
    const waitingStep = stepWhenComplete;
    stepWhenComplete = 0;
    if (waitingStep && found.current >= 0) {
      findStep(waitingStep);
      return;
    }
    // Every match lies before the view the search started from: the first one, from the top.
    if (found.current < 0 && found.matches.length) {
      found.current = 0;
      if (!keepView) {
        showToast(t('findFromStart'));
        showCurrentMatch();
      }
    }
    showCount();
  }).catch((err) => {
    console.error('find failed', err);
    showProgress(0, false);
  });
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
}

/** Closes the box; its highlights go, the text typed stays for the next time. */
export function closeFindBox() {
  if (!isFindBoxOpen()) return;
  box().classList.add('closed');
  box().setAttribute('aria-hidden', 'true');
  searchRun += 1;
  clearTimeout(typingTimer);
  resetFound();
  refreshHighlights();
  showProgress(0, false);
  showCount();
  input().blur();
  focusReader();
}

/**
 * Next (+1) or previous (-1) match. With the box closed it opens it; before the results of the
 * text in the field exist it searches. A step past the last match found waits for the search
 * to finish before it wraps.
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
  const { index, wrapped } = stepFrom(found.current, dir, found.matches.length);
  if (index < 0) return;
  if (wrapped && !found.complete) {
    // Past the last match found so far: the step is taken once the search knows every match.
    stepWhenComplete = dir;
    return;
  }
  if (wrapped) showToast(t(dir > 0 ? 'findFromStart' : 'findFromEnd'));
  found.current = index;
  showCurrentMatch();
}

/** A view was shown: a box and results that belong to a document no longer open go. */
export function dropStaleResults() {
  if (isFindBoxOpen() && openedFor !== state.pdfDoc) closeFindBox();
  else if (found.doc && found.doc !== state.pdfDoc) resetFound();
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

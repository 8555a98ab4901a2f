// Switching the paper (N and the top-bar button) and following the system's dark preference
// until the reader chooses. The choice is stored; a followed preference is not, so a later
// change of the system's theme is still followed.

import { state } from '../core/state.js';
import { $ } from '../core/dom.js';
import { store } from '../store/store.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';
import { currentPaper, systemDarkQuery } from './state.js';
import { refitKeepingZone } from '../refit.js';

let shown = null;

/** Puts the paper in force on the root (the style sheet's switch) and on the button. */
export function applyPaper() {
  const paper = currentPaper();
  document.documentElement.dataset.paper = paper;
  $('btnPaper')?.setAttribute('aria-pressed', String(paper === 'night'));
  const changed = shown !== null && shown !== paper;
  shown = paper;
  return changed;
}

/** Applies the paper and, when it changed, redraws the open view: every cached render is of the old one. */
async function applyAndRedraw() {
  if (applyPaper() && state.pdfDoc) await refitKeepingZone();
}

/** N and the button: the other paper, stored as the reader's choice. */
export async function togglePaper() {
  const next = currentPaper() === 'night' ? 'day' : 'night';
  store.data.settings.paper = next;
  store.save();
  showToast(t(next === 'night' ? 'switchedNight' : 'switchedDay'));
  await applyAndRedraw();
}

/** Boot: the paper in force now, then the system's changes while no choice is stored. */
export function setupPaper() {
  applyPaper();
  systemDarkQuery?.addEventListener('change', () => {
    applyAndRedraw().catch((err) => console.error('paper redraw failed', err));
  });
}

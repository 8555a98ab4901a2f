// The page-turn animation the user chose, and its duration. The duration lives in the
// style sheet (--turn-ms) so that script and transitions can never disagree.

import { $ } from '../core/dom.js';
import { store } from '../store/store.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';

const DEFAULT_TURN_MS = 300;

/** "curl" or "slide"; anything stored other than "curl" reads as the slide. */
export function turnStyle() {
  return store.data.settings?.turnStyle === 'curl' ? 'curl' : 'slide';
}

/** The computed --turn-ms of the root element in milliseconds ("300ms" gives 300), else 300. */
export function turnDurationMs() {
  const raw = getComputedStyle(document.documentElement).getPropertyValue('--turn-ms');
  const ms = Number.parseFloat(raw);
  return Number.isFinite(ms) ? ms : DEFAULT_TURN_MS;
}

export function applyTurnStyleLabel() {
  const btn = $('btnTurnStyle');
  if (btn) btn.textContent = t(turnStyle() === 'curl' ? 'turnCurl' : 'turnSlide');
}

/** Switches between slide and curl. A running turn keeps the style it started with. */
export function toggleTurnStyle() {
  const next = turnStyle() === 'curl' ? 'slide' : 'curl';
  store.data.settings.turnStyle = next;
  store.save();
  applyTurnStyleLabel();
  showToast(t(next === 'curl' ? 'switchedCurl' : 'switchedSlide'));
}

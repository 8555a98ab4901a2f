import { els, $ } from './dom.js';
import { TOAST_DEFAULT_MS } from './constants.js';

// One toast element, one timer: a new toast replaces the text showing and restarts the
// timer with its own duration, so a long toast is cut short by any later one.
let fadeTimer = null;

/** Shows msg in the toast for ms milliseconds. */
export function showToast(msg, ms = TOAST_DEFAULT_MS) {
  const toast = els.toast ?? $('toast');
  if (!toast) return;
  toast.textContent = String(msg);
  // Visible at once; the style sheet only animates the fade out.
  toast.classList.remove('fade-out');
  clearTimeout(fadeTimer);
  fadeTimer = setTimeout(() => {
    fadeTimer = null;
    toast.classList.add('fade-out');
  }, ms);
}

/** Fades the toast now, whatever time it had left. */
export function dismissToast() {
  clearTimeout(fadeTimer);
  fadeTimer = null;
  (els.toast ?? $('toast'))?.classList.add('fade-out');
}

/** Fades the toast now if it still shows `msg`; a later message stays. */
export function dismissToastIfShowing(msg) {
  const toast = els.toast ?? $('toast');
  if (toast && !toast.classList.contains('fade-out') && toast.textContent === String(msg)) dismissToast();
}

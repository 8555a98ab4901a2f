import { els, $ } from '../core/dom.js';
import { state } from '../core/state.js';
import { INDICATOR_HIDE_MS } from '../core/constants.js';
import { visiblePages } from '../spread/spread.js';

let indicatorTimer = null;

/** The indicator text: "7 / 120" for one page, "2-3 / 120" for a spread. */
export function indicatorText(pages, pageCount) {
  return `${pages.join('-')} / ${pageCount}`;
}

/** Shows the page indicator for the current view, fading INDICATOR_HIDE_MS after the last call. */
export function showIndicator() {
  if (!state.pdfDoc) return;
  const indicator = els.pageIndicator ?? $('pageIndicator');
  if (!indicator) return;
  indicator.textContent = indicatorText(visiblePages(), state.pdfDoc.numPages);
  indicator.classList.remove('fade-out');
  clearTimeout(indicatorTimer);
  indicatorTimer = setTimeout(() => {
    indicatorTimer = null;
    indicator.classList.add('fade-out');
  }, INDICATOR_HIDE_MS);
}

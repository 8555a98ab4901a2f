import { state } from './state.js';

// Minimal until the spread view is built: the view is always the single current page.

/** Page numbers of the current view: one page, or two in a spread. */
export function visiblePages() {
  return [state.currentPage];
}

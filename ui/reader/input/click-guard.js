// Telling a click meant for the reader from a press meant for the text. A press that ends a drag
// which selected text, or a double or triple click on text (which selects a word or a line), is
// the selection's; a single click on text waits the double-click time before it counts, so a
// double click never magnifies first.

// A press that moved further than this before its release was a drag.
const DRAG_PX = 5;
export const DOUBLE_CLICK_MS = 300;

let pressAt = null;

/** Every mouse press in the reading area, so its click can tell how far the pointer went. */
export function notePress(e) {
  pressAt = { x: e.clientX, y: e.clientY };
}

/** Whether the release after `press` at `release` was a drag rather than a click. */
export const wasDrag = (press, release) => Boolean(press)
  && Math.hypot(release.x - press.x, release.y - press.y) > DRAG_PX;

/** Whether this click ends a drag that selected text. */
export function endsTextSelection(e) {
  const selection = globalThis.getSelection?.();
  return wasDrag(pressAt, { x: e.clientX, y: e.clientY }) && Boolean(selection) && !selection.isCollapsed;
}

/** Whether the click landed on a glyph of the text layer. */
export const onPageText = (e) => Boolean(e.target?.closest?.('.textLayer span'));

// Keeping the stage's centring true after its scroll bars go away.
//
// WebKitGTK lays the page host out again when a scroll bar of the stage disappears in one axis,
// but not when that in turn lets the other one go: after a view that scrolled both ways (a
// large page, a high zoom) a page fitted to the stage's height stayed centred on the width the
// vertical bar had left, half a bar's width off centre, until something else changed the layout.
// A correct layout never has content narrower or shorter than the stage's inner box (the host's
// automatic margins fill it), so such a size marks the stale layout.

/** Lays `stage` out afresh when its content box was left at the size of vanished scroll bars. */
export function settleStageLayout(stage) {
  if (!stage) return;
  if (stage.scrollWidth >= stage.clientWidth && stage.scrollHeight >= stage.clientHeight) return;
  const { scrollLeft, scrollTop } = stage;
  stage.style.overflow = 'hidden';
  void stage.offsetWidth;
  stage.style.overflow = '';
  void stage.offsetWidth;
  stage.scrollLeft = scrollLeft;
  stage.scrollTop = scrollTop;
}

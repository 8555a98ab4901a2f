// Putting a page canvas on screen so that it shows, and keeping the stage's centring true after
// its scroll bars go away.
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

// Putting a canvas back on screen. WebKitGTK shows a canvas that has been out of the document
// and is put back in as blank paper: its bitmap is intact (copies drawn from it are whole), but
// the picture returns only once something is drawn into it again. The reader puts the same
// cached canvases back time and again (a turn back to a page seen before, a zone left for the
// kept whole page, a view shown again from the cache), so every mount ends with this.

/**
 * Marks a mounted canvas's picture as changed without changing a pixel: one fully transparent
 * pixel drawn over the corner leaves the bitmap exactly as it was.
 * @param {HTMLCanvasElement} canvas a page canvas already in the document
 */
export function repaintMounted(canvas) {
  const ctx = canvas?.getContext?.('2d');
  if (!ctx) return;
  ctx.save();
  ctx.globalCompositeOperation = 'source-over';
  ctx.globalAlpha = 1;
  ctx.fillStyle = 'rgba(0, 0, 0, 0)';
  ctx.fillRect(0, 0, 1, 1);
  ctx.restore();
}

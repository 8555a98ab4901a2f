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

// Pointer positions in the axes of the turned interface, for everything that reads the pointer
// (the stage's clicks, the top bar's reveal, the edge hints). Pure: `rect` is the bounding box
// of the turned container on screen (the whole window in every rotation); x and y are screen
// coordinates. At 90 the logical x runs down the screen, at 270 up it.

export function logicalXFractionOf(rotation, rect, x, y) {
  if (rotation === 90) return (y - rect.top) / rect.height;
  if (rotation === 270) return 1 - (y - rect.top) / rect.height;
  return (x - rect.left) / rect.width;
}

export function logicalXOf(rotation, rect, x, y) {
  if (rotation === 90) return y - rect.top;
  if (rotation === 270) return rect.bottom - y;
  return x - rect.left;
}

/**
 * Distance of the pointer from the top edge of the turned interface: the top bar
 * runs along the right screen edge at 90 degrees and along the left one at 270.
 */
export function logicalYOf(rotation, clientX, clientY, innerWidth) {
  if (rotation === 90) return innerWidth - clientX;
  if (rotation === 270) return clientX;
  return clientY;
}

export function logicalViewportWidthOf(rotation, rect) {
  return rotation === 90 || rotation === 270 ? rect.height : rect.width;
}

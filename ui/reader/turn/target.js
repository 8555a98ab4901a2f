// Where one turn leads. Pure, so node can check it.

/**
 * The first page of the view one turn in direction dir (+1 or -1) away from page
 * `current`. In the spread view the cover (1) stands alone, then pairs start on even
 * pages: forward from the cover is 2, back from 2 is the cover. The answer may lie
 * outside the document; the caller refuses those.
 */
export function turnTarget(current, dir, spreadActive = false, spreadStart = (p) => p) {
  if (!spreadActive) return current + dir;
  const s = spreadStart(current);
  if (dir > 0) return s === 1 ? 2 : s + 2;
  return s === 2 ? 1 : s - 2;
}

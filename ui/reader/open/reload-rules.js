// The rules of reloading a document whose file changed on disk. *pure*: no DOM, timers given by
// the caller, so node checks them.
//
// - At most one reload runs at a time. A change that comes while one runs makes that one's
//   result stale (it is dropped) and one more reload follows it: the latest change wins, and a
//   burst of changes gives one reload after the last of them.
// - A file that does not read as a whole PDF is left alone: a build may still be writing it, and
//   its next change is tried again. Only when it is still broken RELOAD_FAILURE_GRACE_MS after
//   its last change is the user told, once.

export const RELOAD_FAILURE_GRACE_MS = 5000;
// A whole PDF ends with its end-of-file marker, give or take trailing white space and a few
// bytes of junk some writers leave; one cut off mid-write does not.
export const EOF_MARKER = '%%EOF';
export const EOF_SEARCH_BYTES = 1024;

/** Whether `bytes` end like a finished PDF (the end-of-file marker near the end). */
export function looksComplete(bytes) {
  if (!bytes || bytes.length < EOF_MARKER.length) return false;
  const from = Math.max(0, bytes.length - EOF_SEARCH_BYTES);
  const marker = [...EOF_MARKER].map((c) => c.charCodeAt(0));
  for (let at = bytes.length - marker.length; at >= from; at -= 1) {
    let hit = true;
    for (let i = 0; i < marker.length && hit; i += 1) hit = bytes[at + i] === marker[i];
    if (hit) return true;
  }
  return false;
}

/** The page to show in a document of `pageCount` pages for the page `page` of the one before. */
export function clampPage(page, pageCount) {
  const count = Math.max(1, Math.trunc(pageCount) || 1);
  const p = Number.isInteger(page) ? page : 1;
  return Math.min(Math.max(p, 1), count);
}

/**
 * Moves the progress record of the version before (`fromKey`) to the new version's key: its
 * page clamped to the new page count, its zoom, and the bookmarks that still name a page.
 * The old key's entry goes, so a document rebuilt a hundred times leaves one entry. A record
 * the new key already had (an older build of the same size) gives way to the one being read.
 * Answers the record under `toKey`, or null when there was nothing to move.
 */
export function carryProgress(progress, fromKey, toKey, pageCount) {
  const record = progress?.[fromKey];
  if (!record || typeof record !== 'object') return progress?.[toKey] ?? null;
  const moved = { ...record };
  if (Number.isInteger(moved.page)) moved.page = clampPage(moved.page, pageCount);
  if (Array.isArray(moved.bookmarks)) {
    moved.bookmarks = moved.bookmarks.filter((p) => Number.isInteger(p) && p >= 1 && p <= pageCount);
  }
  if (fromKey !== toKey) delete progress[fromKey];
  progress[toKey] = moved;
  return moved;
}

/**
 * The gate every reload passes. `attempt(superseded)` reads and shows the file once and answers
 * "shown", "broken" (not a whole, readable PDF) or "stale" (gave way to a newer change);
 * `superseded()` turns true as soon as a newer change has come. `onBroken()` tells the user.
 * @param {{ attempt: (superseded: () => boolean) => Promise<string>, onBroken: () => void,
 *           now?: () => number, setTimer?: Function, clearTimer?: Function }} deps
 */
export function createReloadGate({
  attempt, onBroken, now = Date.now, setTimer = setTimeout, clearTimer = clearTimeout,
}) {
  let running = null;
  let changes = 0;
  let lastChangeAt = 0;
  let brokenTimer = null;
  // The change number quiet() took last: a reload it overtook is not run again.
  let quietChange = -1;

  const cancelBroken = () => {
    if (brokenTimer !== null) clearTimer(brokenTimer);
    brokenTimer = null;
  };

  async function runFrom(change) {
    let outcome;
    try {
      outcome = await attempt(() => changes !== change);
    } catch (err) {
      console.error('reload failed', err);
      outcome = 'broken';
    }
    if (changes !== change) return changes === quietChange ? 'stale' : runFrom(changes);
    if (outcome === 'broken') {
      const wait = Math.max(0, lastChangeAt + RELOAD_FAILURE_GRACE_MS - now());
      brokenTimer = setTimer(() => {
        brokenTimer = null;
        onBroken();
      }, wait);
    }
    return outcome;
  }

  return {
    /** The file changed (or the user asked). Answers the promise of the reload in force. */
    changed({ manual = false } = {}) {
      changes += 1;
      // A reload asked for by hand has nothing still writing to wait for.
      lastChangeAt = now() - (manual ? RELOAD_FAILURE_GRACE_MS : 0);
      cancelBroken();
      if (!running) {
        running = runFrom(changes).finally(() => { running = null; });
      }
      return running;
    },
    /** The file is gone, or the watch ended: nothing pending is reported any more. */
    quiet() {
      changes += 1;
      quietChange = changes;
      cancelBroken();
    },
    /** Whether a reload is under way. */
    busy: () => running !== null,
  };
}

// The drawn thumbnails, kept up to a memory bound and given back furthest first. Pure: the
// bitmaps are whatever the caller stores, each with its size in bytes, and `release` frees one,
// so node checks the bookkeeping.

/** Thumbnails kept at most, in bytes of their bitmaps (4 bytes a device pixel). */
export const THUMB_MEMORY_BOUND = 64 * 1024 * 1024;

export const bitmapBytes = (width, height) => width * height * 4;

/** How far page `p` lies outside the pages `first` to `last` (0 within). */
export const distanceFrom = (p, first, last) => (p < first ? first - p : p > last ? p - last : 0);

/**
 * A store of thumbnails by page. `release(bitmap)` gives a bitmap back when it leaves the store.
 */
export function thumbStore({ bound = THUMB_MEMORY_BOUND, release = () => {} } = {}) {
  const kept = new Map();
  let bytes = 0;

  function drop(page) {
    const entry = kept.get(page);
    if (!entry) return;
    kept.delete(page);
    bytes -= entry.bytes;
    release(entry.bitmap);
  }

  return {
    get: (page) => kept.get(page) ?? null,
    has: (page) => kept.has(page),
    get bytes() { return bytes; },
    get size() { return kept.size; },
    pages: () => [...kept.keys()],

    /** Keeps `bitmap` for `page` (replacing an earlier one), with its `bytes` and `meta`. */
    put(page, bitmap, size, meta = {}) {
      drop(page);
      kept.set(page, { bitmap, bytes: size, ...meta });
      bytes += size;
    },

    /**
     * Gives back thumbnails, furthest from the pages `first` to `last` first, until the store is
     * within its bound; those within the range stay even above it (they are on screen).
     * Answers the pages given back.
     */
    trim(first, last) {
      if (bytes <= bound) return [];
      const order = [...kept.keys()]
        .map((p) => [p, distanceFrom(p, first, last)])
        .filter(([, d]) => d > 0)
        .sort((a, b) => b[1] - a[1]);
      const gone = [];
      for (const [p] of order) {
        if (bytes <= bound) break;
        drop(p);
        gone.push(p);
      }
      return gone;
    },

    /** Gives every thumbnail back. */
    clear() {
      for (const page of [...kept.keys()]) drop(page);
    },
  };
}

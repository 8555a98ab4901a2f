// The order a search reads pages in: from the view on screen to the last page, then from the first
// page up to the view, so the nearest match is found first. Pages come back from the engine out of
// order (two workers, several questions in flight); `SearchCoverage` records which have been read
// and how far the order is read without a gap. Pure, so node checks it.

/** The page at position `k` (from 0) of a search of `total` pages starting on page `from`. */
export const pageAt = (k, from, total) => ((from - 1 + k) % total) + 1;

/** Every page of a search of `total` pages from page `from`, in the order they are read. */
export function searchOrder(from, total) {
  return Array.from({ length: total }, (_, k) => pageAt(k, from, total));
}

/** Which pages of a search have been read. */
export class SearchCoverage {
  constructor(from, total) {
    this.from = Math.min(Math.max(1, from), Math.max(1, total));
    this.total = total;
    this.read = new Uint8Array(total + 1);
    this.count = 0;
    // How many positions of the order, from its start, are read without a gap.
    this.prefix = 0;
  }

  /** Page `num` has been read. */
  mark(num) {
    if (this.read[num]) return;
    this.read[num] = 1;
    this.count += 1;
    while (this.prefix < this.total && this.read[pageAt(this.prefix, this.from, this.total)]) this.prefix += 1;
  }

  has(num) {
    return this.read[num] === 1;
  }

  get whole() {
    return this.count === this.total;
  }

  /** Whether `num` lies in the gap-free start of the order (no nearer page is still unread). */
  inPrefix(num) {
    return (num - this.from + this.total) % this.total < this.prefix;
  }

  /**
   * Whether every page strictly between `a` and `b`, going from `a` in direction `dir` (+1, -1)
   * around the document, has been read; with `round` the way from `a` back to itself is the
   * whole document but `a`.
   */
  readBetween(a, b, dir, round = false) {
    if (this.whole) return true;
    const steps = round ? this.total - 1 : ((b - a) * dir + this.total) % this.total - 1;
    for (let i = 1, p = a; i <= steps; i += 1) {
      p = ((p - 1 + dir + this.total) % this.total) + 1;
      if (!this.read[p]) return false;
    }
    return true;
  }
}

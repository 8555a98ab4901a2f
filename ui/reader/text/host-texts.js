// Page texts from the host's extractor (poppler, which pdftotext is built on) for a document
// opened by its path: it reads a page several times faster than the engine and works on the
// host's own threads, two of them, each over its own copy of the document, so a first count over
// a long document takes both cores and leaves the engine free to draw. The texts are kept as
// provisional (page-texts.js): a page's marks are drawn from the engine's text once it is shown.
// Where the host route fails, the engine reads the pages, as for a document without a path.

import { IS_HOSTED, invoke } from '../core/env.js';
import { searchTextOf } from './normalize.js';
import { keptPageText, keepProvisionalText } from './page-texts.js';
import { waitWhile } from './search.js';

// The host extracts on this many threads; more questions at once would only wait there.
const HOST_THREADS = 2;
// Pages per question, growing: the first is the page in front alone (its text is usually kept
// from its text layer, so its match is shown at once, not after a batch), the next answers come
// back quickly, later ones carry more (128 pages of ordinary text are about 400 KB, handed to
// the page in a few milliseconds).
const BATCHES = [1, 16, 64, 128];

// The path each document was opened from.
const paths = new WeakMap();
// Documents the host route failed for: the engine reads their pages.
const failed = new WeakSet();
// Documents the host has answered pages of (said once in the log, which tests and benches read).
const answered = new WeakSet();
// The document whose copies the host may be holding.
let holding = null;
// Questions in flight, and those waiting for one to end.
let inFlight = 0;
const waiting = [];

/** "path-opened": `doc` came from `path`, so the host can read its pages. */
export function rememberHostPath({ path, doc }) {
  if (IS_HOSTED && doc && path) paths.set(doc, path);
}

/** The path the host reads doc's pages from, or null (no path, a plain browser, a failed route). */
export const hostPathOf = (doc) => (IS_HOSTED && doc && !failed.has(doc) ? paths.get(doc) ?? null : null);

/** A page's plain text folded the way the engine's text items are. */
export const foldHostText = (text) => searchTextOf([{ str: String(text ?? '') }]).text;

/** Lets the host drop the copies of any document but `keep` (closed, replaced, or fully read). */
export function releaseHostTexts(keep = null) {
  if (!holding || holding === keep) return;
  holding = null;
  invoke('release_page_texts').catch((err) => console.warn('leafmere: host page texts release failed', err));
}

async function slot() {
  if (inFlight >= HOST_THREADS) await new Promise((resolve) => waiting.push(resolve));
  inFlight += 1;
}

function endSlot() {
  inFlight -= 1;
  waiting.shift()?.();
}

async function askHost(doc, path, password, first, count) {
  const args = { path, first, count, pages: doc.numPages };
  if (password) args.password = password;
  holding = doc;
  const texts = await invoke('extract_page_texts', args);
  if (!Array.isArray(texts) || texts.length !== count) throw new Error('extract_page_texts: not an answer of the pages asked');
  if (!answered.has(doc)) {
    answered.add(doc);
    console.info('leafmere: page texts from the host');
  }
  return texts;
}

// The pages of one document asked of the host and not answered yet: page → promise that
// settles once the answer is kept (or the question failed). A search that needs such a page
// waits for it rather than asking again: a newer query goes on where the older one was.
let flying = { doc: null, pages: new Map() };

function flyingOf(doc) {
  if (flying.doc !== doc) flying = { doc, pages: new Map() };
  return flying.pages;
}

/**
 * Asks the host for consecutive pages `nums` of doc and keeps their texts; never rejects. An
 * answer that comes while `paused()` holds (a turn under way) is folded once it no longer does,
 * so the turn's frames do not wait behind it.
 */
async function fetchPages(doc, path, password, nums, paused) {
  const pages = flyingOf(doc);
  let landed;
  const settled = new Promise((resolve) => { landed = resolve; });
  for (const num of nums) pages.set(num, settled);
  await slot();
  try {
    const still = nums.filter((num) => keptPageText(doc, num) === undefined);
    if (still.length && !failed.has(doc)) {
      const first = still[0];
      const texts = await askHost(doc, path, password, first, still.at(-1) - first + 1);
      await waitWhile(paused);
      texts.forEach((raw, k) => keepProvisionalText(doc, first + k, foldHostText(raw)));
    }
  } catch (err) {
    if (!failed.has(doc)) console.warn('leafmere: host page texts failed, the engine reads the pages', err);
    failed.add(doc);
  } finally {
    endSlot();
    for (const num of nums) if (pages.get(num) === settled) pages.delete(num);
    landed();
  }
}

// Runs of consecutive numbers in `nums` (sorted).
function runsOf(nums) {
  const runs = [];
  for (const num of nums) {
    if (runs.length && runs.at(-1).at(-1) === num - 1) runs.at(-1).push(num);
    else runs.push([num]);
  }
  return runs;
}

/**
 * The search lanes of doc through the host (search.js): `engineText(num)` reads a page through
 * the engine where the host cannot; `paused` holds a lane back during a turn.
 */
export function hostLanes(doc, { path, password = null, engineText, paused, engineDepth = 3 }) {
  async function textsOf(nums) {
    const pages = flyingOf(doc);
    const ask = nums.filter((num) => keptPageText(doc, num) === undefined && !pages.has(num));
    if (ask.length && !failed.has(doc)) {
      await Promise.all(runsOf(ask).map((run) => fetchPages(doc, path, password, run, paused)));
    }
    await Promise.all(nums.map((num) => pages.get(num)).filter(Boolean));
    const out = nums.map((num) => keptPageText(doc, num)?.text);
    for (let i = 0; i < nums.length; i += engineDepth) {
      const group = nums.slice(i, i + engineDepth).map((num, k) => out[i + k] ?? engineText(num));
      (await Promise.all(group)).forEach((text, k) => { out[i + k] = text; });
    }
    return out;
  }
  const lane = () => {
    let asked = 0;
    return {
      depth: 1,
      paused,
      batch: () => (failed.has(doc) ? engineDepth : BATCHES[Math.min(asked++, BATCHES.length - 1)]),
      textsOf,
    };
  };
  return Array.from({ length: HOST_THREADS }, lane);
}

// The folded text of every page of the open document, extracted in the engine's worker the first
// time a search needs it and kept while that document stays open: a second search reads memory
// only. Only the folded strings are kept (about two bytes a character); the item map a highlight
// needs is made again for the few pages on screen. A text the host's extractor gave is kept as
// provisional: it counts matches, but the engine's own text of the page replaces it once the
// page is shown, since only the engine's text lines up with the text layer a mark is drawn on.

import { searchTextOf } from './normalize.js';

// One document at a time: opening another lets the previous texts go.
let kept = { doc: null, texts: [], provisional: new Uint8Array(0), chars: 0 };

// A folded text as one plain string. Folding leaves JavaScriptCore a string made of pieces
// (a tree of thousands of small strings a page) until something reads it whole; kept as made,
// each page read cost the page's heap about 180 KiB instead of its few kilobytes of text, which
// over a long read was most of the web process's growth. Made again from its bytes, the copy
// is flat in any engine, and the pieces go at once.
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const flat = (text) => decoder.decode(encoder.encode(text));

function keptFor(doc) {
  if (kept.doc !== doc) kept = { doc, texts: new Array(doc.numPages), provisional: new Uint8Array(doc.numPages + 1), chars: 0 };
  return kept;
}

// Told (doc, num, text) when the engine's text of a page replaces a provisional one.
let exactTextListener = () => {};

/** Sets who hears that a page's provisional text was replaced by the engine's. */
export function onExactText(listener) {
  exactTextListener = listener;
}

/** A page's text content, asked the same way for the text layer and for find, so both see the same items. */
export const pageTextContent = (page) => page.getTextContent();

const foldedText = async (doc, num) => searchTextOf((await pageTextContent(await doc.getPage(num))).items).text;

/** The folded text of page `num` of doc; an unreadable page reads as empty. */
export async function pageSearchText(doc, num) {
  const slot = keptFor(doc);
  const have = slot.texts[num - 1];
  if (have !== undefined) return have;
  let text = '';
  try {
    text = await foldedText(doc, num);
  } catch (err) {
    console.warn('page text failed', num, err);
  }
  // A document replaced meanwhile keeps nothing of this one.
  if (kept === slot && slot.texts[num - 1] === undefined) {
    text = flat(text);
    slot.texts[num - 1] = text;
    slot.chars += text.length;
  }
  return text;
}

/**
 * Keeps the folded text of a page whose text content the text layer has just read: the page on
 * screen is where a search starts, so its match is then found without asking the engine again.
 */
export function keepPageText(doc, num, items) {
  const slot = keptFor(doc);
  const had = slot.texts[num - 1];
  if (had !== undefined && !slot.provisional[num]) return;
  const text = flat(searchTextOf(items).text);
  slot.texts[num - 1] = text;
  slot.chars += text.length - (had?.length ?? 0);
  slot.provisional[num] = 0;
  if (had !== undefined && had !== text) exactTextListener(doc, num, text);
}

/** The kept text of page `num` of doc, or undefined; `exact` when it is the engine's own. */
export function keptPageText(doc, num) {
  if (kept.doc !== doc || kept.texts[num - 1] === undefined) return undefined;
  return { text: kept.texts[num - 1], exact: !kept.provisional[num] };
}

/** Keeps the host's folded text of page `num` where nothing is kept yet; answers the text kept. */
export function keepProvisionalText(doc, num, text) {
  const slot = keptFor(doc);
  const have = slot.texts[num - 1];
  if (have !== undefined) return have;
  text = flat(text);
  slot.texts[num - 1] = text;
  slot.provisional[num] = 1;
  slot.chars += text.length;
  return text;
}

/** How many characters are kept for doc (what the extracted text costs, at two bytes each). */
export const keptTextChars = (doc) => (kept.doc === doc ? kept.chars : 0);

/** Lets the kept texts go (the document was closed). */
export function forgetPageTexts() {
  kept = { doc: null, texts: [], provisional: new Uint8Array(0), chars: 0 };
}

/** Lets the kept texts of any document but doc go: another document has been opened. */
export function keepOnlyTextsOf(doc) {
  if (kept.doc && kept.doc !== doc) forgetPageTexts();
}

// The folded text of every page of the open document, extracted in an engine worker the first
// time a search needs it and kept while that document stays open: a second search reads memory
// only. Only the folded strings are kept (about two bytes a character); the item map a highlight
// needs is made again for the few pages on screen.

import { searchTextOf } from './normalize.js';
import { dropTextCopy, dropTextCopyUnlessOf } from './text-copy.js';

// One document at a time: opening another lets the previous texts go.
let kept = { doc: null, texts: [], chars: 0, pages: 0 };

function keptFor(doc) {
  if (kept.doc !== doc) {
    dropTextCopy();
    kept = { doc, texts: new Array(doc.numPages), chars: 0, pages: 0 };
  }
  return kept;
}

/** A page's text content, asked the same way for the text layer and for find, so both see the same items. */
export const pageTextContent = (page) => page.getTextContent();

const foldedText = async (source, num) => searchTextOf((await pageTextContent(await source.getPage(num))).items).text;

/** Whether the text of page `num` of doc is kept already (a search reads it from memory). */
export const hasPageText = (doc, num) => kept.doc === doc && kept.texts[num - 1] !== undefined;

/**
 * The folded text of page `num` of doc; an unreadable page reads as empty. `source` is the
 * document the text is extracted from: doc itself, or a copy of it parsed in another worker
 * (a page the copy cannot give is asked of doc).
 */
export async function pageSearchText(doc, num, source = doc) {
  const slot = keptFor(doc);
  const have = slot.texts[num - 1];
  if (have !== undefined) return have;
  let text = '';
  try {
    text = await foldedText(source, num);
  } catch (err) {
    try {
      if (source === doc || kept !== slot) throw err;
      text = await foldedText(doc, num);
    } catch (again) {
      console.warn('page text failed', num, again);
    }
  }
  // A document replaced meanwhile keeps nothing of this one.
  if (kept === slot && slot.texts[num - 1] === undefined) {
    slot.texts[num - 1] = text;
    slot.chars += text.length;
    slot.pages += 1;
    // Nothing is left to extract: the copy has done its work.
    if (slot.pages === slot.texts.length) dropTextCopy();
  }
  return text;
}

/** How many characters are kept for doc (what the extracted text costs, at two bytes each). */
export const keptTextChars = (doc) => (kept.doc === doc ? kept.chars : 0);

/** Lets the kept texts go (the document was closed). */
export function forgetPageTexts() {
  dropTextCopy();
  kept = { doc: null, texts: [], chars: 0, pages: 0 };
}

/** Whether the text of every page of doc is kept (a search needs no engine at all). */
export const allPagesKept = (doc) => kept.doc === doc && kept.pages === kept.texts.length;

/** Lets the kept texts (and the copy) of any document but doc go: another document has been opened. */
export function keepOnlyTextsOf(doc) {
  dropTextCopyUnlessOf(doc);
  if (kept.doc && kept.doc !== doc) kept = { doc: null, texts: [], chars: 0, pages: 0 };
}

// The outline panel: the document's own table of contents as one flat list of
// buttons in depth-first order, indented by level. Destinations are resolved only
// when an entry is clicked, so a long outline costs nothing at opening.

import { state } from '../core/state.js';
import { els } from '../core/dom.js';
import { showPage } from '../view/render.js';
import { destinationPage } from '../pdf/destinations.js';
import { emptyListLine, listButton } from './list.js';
import { t } from '../../i18n.js';

const INDENT_BASE = 14;
const INDENT_STEP = 16;
// Deeper levels keep this one's indent: a 5,000-level outline put its last titles 80,000 px off.
const INDENT_MAX_DEPTH = 12;

function outlineButton(doc, item, depth) {
  const title = typeof item.title === 'string' && item.title !== '' ? item.title : t('untitled');
  const button = listButton('outline-item', title);
  // Each title reads in its own direction: an English title in an Arabic interface keeps its
  // beginning in view and its ellipsis at its end, and so does an Arabic title in English.
  button.dir = 'auto';
  button.style.paddingLeft = `${INDENT_BASE + INDENT_STEP * Math.min(depth, INDENT_MAX_DEPTH)}px`;
  button.addEventListener('click', async () => {
    // Entries that are links or actions have no destination and lead nowhere.
    const page = await destinationPage(doc, item.dest);
    // An entry of a document that has been closed since leads nowhere.
    if (page == null || state.pdfDoc !== doc) return;
    closeOutlinePanel();
    try {
      await showPage(page);
    } catch (err) {
      console.error('outline display failed', err);
    }
  });
  return button;
}

/**
 * Fills the outline list for doc, the open document. A failure of the engine's getOutline
 * reaches the caller. An outline that arrives after another document was opened is dropped.
 */
export async function buildOutline(doc = state.pdfDoc) {
  const list = els.outlineList;
  if (!doc || state.pdfDoc !== doc) return;
  list.replaceChildren();
  const outline = await doc.getOutline();
  if (state.pdfDoc !== doc) return;
  if (!Array.isArray(outline) || outline.length === 0) {
    list.appendChild(emptyListLine('noOutline'));
    return;
  }
  const entries = document.createDocumentFragment();
  const walk = (items, depth) => {
    for (const item of items) {
      entries.appendChild(outlineButton(doc, item, depth));
      if (Array.isArray(item.items) && item.items.length) walk(item.items, depth + 1);
    }
  };
  walk(outline, 0);
  list.appendChild(entries);
}

export function isOutlinePanelOpen() {
  return !els.outlinePanel.classList.contains('closed');
}

export function closeOutlinePanel() {
  els.outlinePanel.classList.add('closed');
}

export function toggleOutlinePanel() {
  els.outlinePanel.classList.toggle('closed');
}

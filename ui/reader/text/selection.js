// Keeps a drag over the page's text selecting what the pointer passes, line by line. Between
// and beyond the glyphs the pointer meets the text layer itself, which a browser maps to some far
// position in the document's order (the selection would leap to the page's end). So while a
// selection is made, each layer's end element covers the layer and is moved right after the glyph
// where the selection now ends: empty paper then means "here", as in any text editor.

const layers = () => document.querySelectorAll('#pageHost .textLayer');

function settle(layer) {
  const end = layer.querySelector('.endOfContent');
  if (end) layer.append(end);
  layer.classList.remove('selecting');
}

const settleAll = () => layers().forEach(settle);

// The glyph span where the moving end of `range` lies (the start when the drag runs backwards).
function movingEnd(range, previous) {
  const backwards = previous && (range.compareBoundaryPoints(Range.END_TO_END, previous) === 0
    || range.compareBoundaryPoints(Range.START_TO_END, previous) === 0);
  let node = backwards ? range.startContainer : range.endContainer;
  if (node.nodeType === Node.TEXT_NODE) node = node.parentNode;
  // A find mark lies inside a glyph span.
  if (node.classList?.contains('highlight')) node = node.parentNode;
  if (!backwards && range.endOffset === 0) {
    // An end at the very start of a node belongs to the glyph before it.
    do {
      while (node && !node.previousSibling) node = node.parentNode;
      node = node?.previousSibling;
    } while (node && !node.childNodes.length);
  }
  return { node, backwards };
}

let previousRange = null;

function onSelectionChange() {
  const selection = document.getSelection();
  if (!selection || selection.rangeCount === 0) {
    settleAll();
    return;
  }
  const range = selection.getRangeAt(0);
  for (const layer of layers()) {
    if (range.intersectsNode(layer)) layer.classList.add('selecting');
    else settle(layer);
  }
  const { node, backwards } = movingEnd(range, previousRange);
  previousRange = range.cloneRange();
  const layer = node?.parentElement?.closest('.textLayer');
  const end = layer?.querySelector(':scope .endOfContent');
  if (!end || !layer.classList.contains('selecting')) return;
  node.parentElement.insertBefore(end, backwards ? node : node.nextSibling);
}

/** Attaches the selection's helpers; called once while the entry module loads. */
export function attachTextSelection() {
  document.addEventListener('selectionchange', onSelectionChange);
  document.addEventListener('pointerup', settleAll);
  window.addEventListener('blur', settleAll);
}

// Element lookup. Nothing here touches the document at load, so pure modules that import
// the shared helpers stay importable from node.

/** The element with that id, or null. */
export const $ = (id) => document.getElementById(id);

/** Ids of the elements the reader keeps references to; buttons and recentBox are looked up where used. */
export const ELEMENT_IDS = Object.freeze([
  'topbar', 'stage', 'pageHost', 'startScreen', 'pageIndicator', 'outlinePanel', 'outlineList',
  'bookmarkPanel', 'bookmarkList', 'jumpBox', 'jumpInput', 'jumpTotal', 'toast', 'dropMask',
  'fileInput', 'docTitle', 'recentList', 'langSelect', 'langRequestBox', 'langRequestInput',
  'langRequestNote', 'shortcutHints', 'edgeHintLeft', 'edgeHintRight', 'hintOverlay', 'findBox',
  'findInput', 'passwordBox', 'passwordInput',
]);

/** The element references, filled once by bindElements(); a missing element is null. */
export const els = Object.fromEntries(ELEMENT_IDS.map((id) => [id, null]));

/** Looks the kept elements up, once, while the entry module loads. */
export function bindElements() {
  for (const id of ELEMENT_IDS) els[id] = $(id);
  return els;
}

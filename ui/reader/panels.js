// Connects the bookmark and outline panels and the jump box to the display and to document
// opening: every display redraws the ribbon, every opening fills the two lists and gives the
// jump box the new page count.

import { setRenderHooks } from './render.js';
import { setOpenHooks } from './open.js';
import { updateRibbon, renderBookmarkPanel } from './bookmarks.js';
import { buildOutline } from './outline.js';
import { countJumpPages } from './jump.js';

/** Installs the panels' steps; the entry module calls it once at load. */
export function installPanels() {
  setRenderHooks({ updateRibbon });
  setOpenHooks({ buildOutline, renderBookmarkPanel, countJumpPages });
}

// Provides, by name, the actions of the reader's chrome that the input map, the way home, the
// opening and the re-fit call: full screen, display switching, the hints, the language
// request and the support link.

import { provideAction } from './actions.js';
import { setFullscreen, toggleFullscreen, isBrowserNativeFullscreen } from './fullscreen.js';
import { moveToPrimaryMonitor, moveToSecondaryMonitor, toggleMonitor, refreshMonitorButton } from './displays.js';
import {
  toggleHintOverlay, setHintOverlay, updateEdgeHints, showEdgeHintsBriefly, hideEdgeHints, hideAllHints,
} from './hints.js';
import { openLangRequestBox, closeLangRequestBox, sendLangRequest } from './lang-request-box.js';
import { openSupportUrl } from './support.js';
import { changeLocale } from './locale-select.js';

/** Registers the chrome's actions; the entry module calls it once at load. */
export function installChrome() {
  const actions = {
    setFullscreen, toggleFullscreen, isBrowserNativeFullscreen,
    moveToPrimaryMonitor, moveToSecondaryMonitor, toggleMonitor, refreshMonitorButton,
    toggleHintOverlay, setHintOverlay, updateEdgeHints, showEdgeHintsBriefly, hideEdgeHints, hideAllHints,
    openLangRequestBox, closeLangRequestBox, sendLangRequest, openSupportUrl, changeLocale,
  };
  for (const [name, fn] of Object.entries(actions)) provideAction(name, fn);
}

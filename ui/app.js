// Entry module of the interface: starts the engine (worker set once), keeps the element
// references, makes every event subscription and attaches every listener, then starts the boot
// sequence without waiting for it, so input and host events that arrive during boot already
// find their listeners.
import { traceMark } from './reader/chrome/start-trace.js';
import { startEngine } from './reader/pdf/engine.js';
import { bindElements } from './reader/core/dom.js';
import { on } from './reader/core/events.js';
import { attachStoreFlushTriggers } from './reader/store/store.js';
import { start } from './reader/boot.js';
import { attachOpenListeners } from './reader/open/listeners.js';
import { attachLaunchListener } from './reader/open/launch.js';
import { attachInput } from './reader/input/input.js';
import { attachDropListeners } from './reader/open/drop.js';
import { attachStageClicks } from './reader/input/stage-clicks.js';
import { attachRefit } from './reader/refit.js';
import { watchTopbarHeight } from './reader/chrome/topbar-room.js';
import { updateRibbon, renderBookmarkPanel } from './reader/panels/bookmarks.js';
import { recordOpened, removeRecent, renderRecents } from './reader/recents/recents.js';
import { refreshDynamicLabels } from './reader/i18n/labels.js';
import { openJumpBox } from './reader/panels/jump.js';
import { refreshPasswordBox } from './reader/open/password-box.js';
import { mountTextLayers, removeTextLayers } from './reader/text/text-layer.js';
import { attachFindBox, closeFindBox, dropStaleResults } from './reader/text/find.js';
import { forgetPageTexts } from './reader/text/page-texts.js';
import { rememberHostPath } from './reader/text/host-texts.js';
import { attachTextSelection } from './reader/text/selection.js';
import { prepareSlideShadow } from './reader/turn/slide-shadow.js';
import { rememberDocumentPath } from './reader/chrome/print.js';
import {
  followPosition, clampToReload, clearHistory, applyBackButton,
} from './reader/history/history.js';
import {
  attachDocumentWatch, watchOpened, followOpenDocument, unwatchDocument,
} from './reader/open/watch.js';
import {
  overviewViewShown, forgetOverview, refreshOverview, markOverviewCards, overviewFollowsJump,
} from './reader/overview/overview.js';
import { holdFirstPaint } from './reader/chrome/first-paint.js';

/**
 * Every subscription to the reader's event channel (reader/events.js), in one place. An event
 * is news a part sends back to parts it does not import; everything else is a direct call.
 */
function bindEvents() {
  // A view is on screen (a direct display, the end of a turn, a zone or the whole page again).
  on('view-shown', updateRibbon);
  on('view-shown', dropStaleResults);
  on('view-shown', mountTextLayers);
  // The next slide's shadow picture, drawn ahead for the paper in force.
  on('view-shown', () => prepareSlideShadow());
  // The overview follows the view behind it: the page read, the paper, another document.
  on('view-shown', overviewViewShown);
  // A bookmark set or removed (B, the panel) shows on its card at once.
  on('bookmarks-changed', markOverviewCards);
  // A turn moves the page: the text over it goes until the turn's view is shown.
  on('turn-started', removeTextLayers);
  // A document opened by its path, or a path that could not be opened.
  on('path-opened', recordOpened);
  on('path-opened', rememberDocumentPath);
  on('path-opened', rememberHostPath);
  on('path-failed', ({ path }) => removeRecent(path));
  // The file of a document opened by path is watched while that document stays open.
  on('path-opened', watchOpened);
  on('view-shown', followOpenDocument);
  on('went-home', unwatchDocument);
  // The start screen is back.
  on('went-home', renderRecents);
  on('went-home', closeFindBox);
  on('went-home', removeTextLayers);
  on('went-home', forgetPageTexts);
  on('went-home', forgetOverview);
  // The history of jumps follows the reading position, each new version and the way home; the
  // back button follows whichever document is on screen (an opening at the page already shown
  // moves no position).
  on('page-changed', followPosition);
  // A page reached by a jump while the overview is open is shown, not kept behind the grid.
  on('page-changed', overviewFollowsJump);
  on('document-reloaded', clampToReload);
  on('went-home', clearHistory);
  on('view-shown', applyBackButton);
  // The user chose another language: every text drawn from the reader's state again; with a
  // document open the jump box opens with its page count in the new language (the focus stays
  // where it was).
  on('language-changed', refreshDynamicLabels);
  on('language-changed', renderBookmarkPanel);
  on('language-changed', renderRecents);
  on('language-changed', () => openJumpBox(false));
  on('language-changed', refreshPasswordBox);
  on('language-changed', refreshOverview);
}

traceMark('entry runs');
addEventListener('DOMContentLoaded', () => traceMark('DOMContentLoaded'), { once: true });
// Out of sight until boot has the language and paper in force (bounded).
holdFirstPaint();
bindElements();
bindEvents();
attachStoreFlushTriggers();
attachOpenListeners();
attachLaunchListener();
attachDocumentWatch();
attachInput();
attachDropListeners();
attachStageClicks();
attachFindBox();
attachTextSelection();
attachRefit();
watchTopbarHeight();

// A document named at launch (the host says so at document start, the plain browser's ?file=)
// waits for the engine: it loads beside the boot. Otherwise the engine and its worker load
// once the start screen is painted, ready for the first document; an opening before then
// loads it itself.
const root = document.documentElement;
const launching = root.dataset.launch === 'document' || new URLSearchParams(location.search).has('file');
const engineStart = () => startEngine().catch((err) => console.error('engine load failed', err));
if (launching) engineStart();
traceMark('boot starts');
start().then(() => {
  if (!launching) requestAnimationFrame(() => setTimeout(engineStart, 0));
});

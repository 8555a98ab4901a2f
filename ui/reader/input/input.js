// The keyboard, wheel, pointer and button bindings of the reader. key-map.js decides
// what an event means; this module reads the page's state for it and carries it out.
// Actions that wait are started, not awaited, so later input is handled meanwhile.

import { state } from '../core/state.js';
import { els, $ } from '../core/dom.js';
import { IS_HOSTED, host, listenHost } from '../core/env.js';
import { showIndicator } from '../view/indicator.js';
import { showToast } from '../core/toast.js';
import { showPage, focusReader } from '../view/render.js';
import { pickAndOpen } from '../open/open.js';
import { goHome } from '../open/home.js';
import { turnPage } from '../turn/turn.js';
import { toggleTurnStyle } from '../turn/style.js';
import { toggleBookmark, toggleBookmarkPanel, closeBookmarkPanel } from '../panels/bookmarks.js';
import { toggleOutlinePanel, closeOutlinePanel } from '../panels/outline.js';
import { openJumpBox, closeJumpBox, jumpFromInput, isJumpBoxOpen } from '../panels/jump.js';
import { setZoom, setUserZoom } from '../view/zoom.js';
import { cycleRotation } from '../rotate.js';
import { toggleSpread } from '../spread/switch.js';
import { togglePaper } from '../paper/switch.js';
import { togglePartZoom, clearPartZoom } from '../zone/zone.js';
import { toggleHintOverlay, setHintOverlay, updateEdgeHints } from '../chrome/hints.js';
import { setFullscreen, toggleFullscreen, isBrowserNativeFullscreen } from '../chrome/fullscreen.js';
import { moveToPrimaryMonitor, moveToSecondaryMonitor, toggleMonitor } from '../chrome/displays.js';
import { closeLangRequestBox, sendLangRequest } from '../i18n/lang-request-box.js';
import { openFindBox, closeFindBox, findStep } from '../text/find.js';
import { printDocument } from '../chrome/print.js';
import { reloadDocument } from '../open/watch.js';
import { submitPassword, cancelPassword, isPasswordBoxOpen } from '../open/password-box.js';
import { toggleOverview, closeOverview, moveInOverview, isOverviewOpen } from '../overview/overview.js';
import { historyBack, historyForward } from '../history/history.js';
import {
  pageKeyAction, gridKeyAction, shortcutFor, escapeStep, wheelAction, wheelZoomStep, topbarRevealFor, historyStepOfButton,
  blocksBrowserHistory,
  TEXT_FIELDS, ZOOM_COMMIT_MS, EXITED_FULLSCREEN_TOAST_MS,
} from './key-map.js';
import { logicalYOf } from '../core/axes.js';
import { t } from '../../i18n.js';

/**
 * What the input can do, under the names key-map.js gives its actions. Everything input
 * starts goes through this table: it is the one seam where a test puts recording stand-ins.
 */
export const commands = {
  pickAndOpen, goHome, showPage, turnPage, toggleTurnStyle,
  toggleBookmark, toggleBookmarkPanel, closeBookmarkPanel, toggleOutlinePanel, closeOutlinePanel,
  openJumpBox, closeJumpBox, jumpFromInput,
  setZoom, cycleRotation, toggleSpread, togglePaper, togglePartZoom, clearPartZoom,
  toggleHintOverlay, setHintOverlay, updateEdgeHints,
  setFullscreen, toggleFullscreen, isBrowserNativeFullscreen,
  moveToPrimaryMonitor, moveToSecondaryMonitor, toggleMonitor,
  closeLangRequestBox, sendLangRequest, openFindBox, closeFindBox, findStep, printDocument,
  reloadDocument, submitPassword, cancelPassword, toggleOverview, closeOverview, moveInOverview,
  historyBack, historyForward,
};

/** Runs a command without waiting; its failure is logged under its name. */
function run(name, ...args) {
  try {
    Promise.resolve(commands[name](...args)).catch((err) => console.error(`${name} failed`, err));
  } catch (err) {
    console.error(`${name} failed`, err);
  }
}

const isOpen = (el) => Boolean(el) && !el.classList.contains('closed');

/** Which of the three text fields the event is aimed at, or null. */
function fieldOf(e) {
  return TEXT_FIELDS.find((id) => els[id] && e.target === els[id]) ?? null;
}

const keyContext = (e) => ({
  docOpen: Boolean(state.pdfDoc), field: fieldOf(e), hosted: IS_HOSTED, passwordOpen: isPasswordBoxOpen(),
  overview: isOverviewOpen(),
});

/** The page keys move in the overview's grid while it is open. */
function handleGridKey(e, context) {
  const move = gridKeyAction(e, context);
  if (!move) return;
  e.preventDefault();
  e.stopPropagation();
  run('moveInOverview', move);
}

/** Page keys, in the capture phase before the focused element can consume the arrows. */
export function handleReaderNavKey(e) {
  const context = keyContext(e);
  if (context.overview) {
    handleGridKey(e, context);
    return;
  }
  const nav = pageKeyAction(e, context);
  if (nav === null) return;
  e.preventDefault();
  e.stopPropagation();
  if (nav === 'home') run('showPage', 1);
  else if (nav === 'end') run('showPage', state.pdfDoc.numPages);
  else run('turnPage', nav);
}

/** F11; answers whether the key was F11, whether or not it acted. */
export function handleFullscreenHotkey(e) {
  if (e.key !== 'F11' && e.code !== 'F11') return false;
  if (e.repeat) {
    // Holding F11 toggles once.
    e.preventDefault();
    return true;
  }
  if (!IS_HOSTED && commands.isBrowserNativeFullscreen()) return true;
  e.preventDefault();
  e.stopPropagation();
  run('toggleFullscreen');
  return true;
}

function handleShortcutKey(e) {
  if (blocksBrowserHistory(e, keyContext(e))) e.preventDefault();
  const hit = shortcutFor(e, keyContext(e));
  if (!hit) return;
  if (hit.prevent) e.preventDefault();
  if (hit.action === 'escape') escapeCascade(e);
  else run(hit.action, ...hit.args);
}

function closePanels() {
  closeOutlinePanel();
  closeBookmarkPanel();
  closeJumpBox();
}

function announceFullscreenExit() {
  showToast(t('exitedFullscreen'), EXITED_FULLSCREEN_TOAST_MS);
}

/** Inside the host: leave the window's full screen, or go home when it is not (or cannot say). */
async function hostEscape() {
  let fullscreen = false;
  try {
    fullscreen = Boolean(await host.window.isFullscreen());
  } catch (err) {
    console.warn('fullscreen query failed', err);
  }
  if (fullscreen) {
    run('setFullscreen', false);
    announceFullscreenExit();
  } else {
    run('goHome');
  }
}

/** Escape while reading: each press does the first step that applies. */
function escapeCascade(e) {
  const step = escapeStep({
    passwordOpen: isPasswordBoxOpen(),
    findOpen: isOpen(els.findBox),
    hintOpen: isOpen(els.hintOverlay),
    overviewOpen: isOverviewOpen(),
    partZoom: state.partZoom,
    langBoxOpen: isOpen(els.langRequestBox),
    panelOpen: isOpen(els.outlinePanel) || isOpen(els.bookmarkPanel) || isOpen(els.jumpBox),
    hosted: IS_HOSTED,
  });
  switch (step) {
    case 'cancelPassword': run('cancelPassword'); break;
    case 'closeFindBox': run('closeFindBox'); break;
    case 'closeHintOverlay': run('setHintOverlay', false); break;
    case 'closeOverview': run('closeOverview'); break;
    case 'clearPartZoom': run('clearPartZoom', true); break;
    case 'closeLangRequestBox': run('closeLangRequestBox'); break;
    case 'closePanels': closePanels(); break;
    case 'hostEscape': hostEscape(); break;
    default:
      e.preventDefault();
      if (document.fullscreenElement) {
        run('setFullscreen', false);
        announceFullscreenExit();
      } else {
        run('goHome');
      }
  }
}

let zoomCommitTimer = null;

/** Ctrl+wheel: one zoom step per event at once, one render after 160 ms of quiet. */
function handleWheel(e) {
  const action = wheelAction(e, { docOpen: Boolean(state.pdfDoc), overview: isOverviewOpen() });
  if (!action) return;
  e.preventDefault();
  if (action !== 'zoom') return;
  clearTimeout(zoomCommitTimer);
  // The factor and its label follow each step; the view is drawn once the wheel rests.
  setUserZoom(wheelZoomStep(state.userZoom, e.deltaY));
  showIndicator();
  zoomCommitTimer = setTimeout(() => {
    zoomCommitTimer = null;
    run('setZoom', state.userZoom);
  }, ZOOM_COMMIT_MS);
}

/** The top bar follows the pointer near the (turned) top edge; then the edge hints. */
function handlePointerMove(e) {
  if (!state.pdfDoc) return;
  const ly = logicalYOf(state.rotation, e.clientX, e.clientY, window.innerWidth);
  const keepOpen = document.activeElement === els.jumpInput || isJumpBoxOpen();
  const reveal = topbarRevealFor(ly, keepOpen);
  if (reveal !== null) els.topbar?.classList.toggle('show', reveal);
  run('updateEdgeHints', e);
}

// Controls and what a click on them does. The Open buttons, the file input, the language
// selector, the recent cards, the support buttons and the buttons that open the language
// request dialog are wired by their own modules.
const BUTTONS = [
  [['btnRotate'], 'cycleRotation'],
  [['btnMonitor'], 'toggleMonitor'],
  [['btnTurnStyle'], 'toggleTurnStyle'],
  [['btnSpread'], 'toggleSpread'],
  [['btnPaper'], 'togglePaper'],
  [['btnBookmarks'], 'toggleBookmarkPanel'],
  [['btnBookmarkClose'], 'closeBookmarkPanel'],
  [['btnOutline'], 'toggleOutlinePanel'],
  [['btnOutlineClose'], 'closeOutlinePanel'],
  [['btnJump'], 'openJumpBox', true],
  [['btnOverview'], 'toggleOverview'],
  [['btnZoomReset'], 'setZoom', 1],
  [['btnPrint'], 'printDocument'],
  [['btnBack'], 'historyBack'],
  [['btnLangRequestSubmit'], 'sendLangRequest'],
  [['btnLangRequestClose'], 'closeLangRequestBox'],
  [['findPrev'], 'findStep', -1],
  [['findNext'], 'findStep', 1],
  [['findClose'], 'closeFindBox'],
];

function wireButtons() {
  for (const [ids, name, ...args] of BUTTONS) {
    for (const id of ids) $(id)?.addEventListener('click', () => run(name, ...args));
  }
  // A click on the dialog's backdrop itself, not on its panel, closes it.
  els.langRequestBox?.addEventListener('click', (e) => {
    if (e.target === els.langRequestBox) run('closeLangRequestBox');
  });
}

/**
 * The pointer's back and forward buttons step through the jumps on release. While a document is
 * open their press, release and auxclick defaults are cancelled, so a plain browser never leaves
 * the reader for the page before it.
 */
function handleHistoryButton(e) {
  const dir = historyStepOfButton(e.button);
  if (dir === 0 || !state.pdfDoc) return;
  e.preventDefault();
  if (e.type === 'mouseup') run(dir < 0 ? 'historyBack' : 'historyForward');
}

/** Inside the host the window takes X buttons 8 and 9 and sends their step ("history-step"). */
function listenHostHistoryButtons() {
  listenHost('history-step', (event) => {
    const dir = event?.payload;
    if (dir === -1 || dir === 1) run(dir < 0 ? 'historyBack' : 'historyForward');
  }).catch((err) => console.error('history-step listen failed', err));
}

/** Attaches every input listener; called once while the entry module loads. */
export function attachInput() {
  window.addEventListener('keydown', handleReaderNavKey, true);
  window.addEventListener('keydown', (e) => { handleFullscreenHotkey(e); }, true);
  document.addEventListener('keydown', handleShortcutKey);
  window.addEventListener('wheel', handleWheel, { passive: false });
  document.addEventListener('mousemove', handlePointerMove);
  for (const type of ['mousedown', 'mouseup', 'auxclick']) window.addEventListener(type, handleHistoryButton);
  listenHostHistoryButtons();
  els.stage?.addEventListener('mousedown', () => {
    if (state.pdfDoc) focusReader();
  });
  wireButtons();
}

// Which key, wheel step or pointer position means what. Pure decisions over plain
// event fields, no DOM, so the whole map can be checked in node; input.js carries
// the decisions out.

import { clampZoom } from '../core/zoom-rules.js';
import { TURN_EDGE } from '../core/constants.js';

export const ZOOM_WHEEL_FACTOR = 1.1;
export const ZOOM_COMMIT_MS = 160;
export const TOPBAR_REVEAL_Y = 56;
export const TOPBAR_HIDE_Y = 90;
export const EXITED_FULLSCREEN_TOAST_MS = 2200;

/** The text fields that keep their own keys. */
export const TEXT_FIELDS = ['jumpInput', 'langRequestInput', 'langRequestNote', 'findInput', 'passwordInput'];

// Page keys match the key value or the physical key, so a layout that moves the
// arrows still turns pages.
const NAV_KEYS = new Map([
  ['Home', 'home'],
  ['End', 'end'],
  ['ArrowRight', 1],
  ['ArrowDown', 1],
  ['PageDown', 1],
  ['ArrowLeft', -1],
  ['ArrowUp', -1],
  ['PageUp', -1],
]);

/** "home", "end", 1 (forward), -1 (back) or 0 (not a page key). */
export function readerNavFromKey(e) {
  return NAV_KEYS.get(e.key) ?? NAV_KEYS.get(e.code) ?? 0;
}

/**
 * What the capture-phase page-key handler does: null to leave the key alone,
 * otherwise the navigation ("home", "end", 1 or -1). The overview keeps these keys.
 */
export function pageKeyAction(e, { docOpen, field, passwordOpen = false, overview = false }) {
  if (!docOpen || field || passwordOpen || overview) return null;
  if (e.ctrlKey || e.altKey || e.metaKey) return null;
  const nav = readerNavFromKey(e);
  return nav === 0 ? null : nav;
}

// In the overview the page keys move in its grid, by key value or physical key like the page
// keys; the pages behind never turn.
const GRID_KEYS = new Map([
  ['ArrowLeft', 'left'],
  ['ArrowRight', 'right'],
  ['ArrowUp', 'up'],
  ['ArrowDown', 'down'],
  ['PageUp', 'pageUp'],
  ['PageDown', 'pageDown'],
  ['Home', 'first'],
  ['End', 'last'],
]);

/** The overview's move for a key ("left", "pageDown", "first"…), or null to leave it alone. */
export function gridKeyAction(e, { field }) {
  if (field || e.ctrlKey || e.altKey || e.metaKey) return null;
  return GRID_KEYS.get(e.key) ?? GRID_KEYS.get(e.code) ?? null;
}

// Modifier rules of the shortcut rows.
const CTRL = (e) => e.ctrlKey;
const NO_CTRL_ALT_META = (e) => !e.ctrlKey && !e.altKey && !e.metaKey;
const NO_CTRL_ALT = (e) => !e.ctrlKey && !e.altKey;
const NO_CTRL_ALT_SHIFT = (e) => !e.ctrlKey && !e.altKey && !e.shiftKey;
const SHIFT_ONLY = (e) => e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey;
const ALT_ONLY = (e) => e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey;

/**
 * The shortcut rows outside the text fields, in the order they are tried. Letters
 * match the produced character in either case; `needsDoc` rows act only with a
 * document open, `needsHost` rows only inside the host, `onPage` rows (the zoom, the zones, the
 * edge hints: things done to the page on screen) never while the overview covers the page, so a
 * Space there is the focused card's own. Every row cancels the key's default before it acts.
 */
export const SHORTCUTS = [
  { key: 'o', when: CTRL, action: 'pickAndOpen' },
  { key: 'g', when: CTRL, action: 'openJumpBox', args: [true] },
  { key: 'f', when: CTRL, needsDoc: true, action: 'openFindBox' },
  // In a plain browser Ctrl+P stays the browser's own (needsHost: the row is skipped there).
  { key: 'p', when: CTRL, needsDoc: true, needsHost: true, action: 'printDocument' },
  { key: 'F3', when: NO_CTRL_ALT_SHIFT, needsDoc: true, action: 'findStep', args: [1] },
  { key: 'F3', when: SHIFT_ONLY, needsDoc: true, action: 'findStep', args: [-1] },
  { key: '0', when: CTRL, onPage: true, action: 'setZoom', args: [1] },
  { key: '1', when: CTRL, action: 'moveToPrimaryMonitor' },
  { key: '2', when: CTRL, action: 'moveToSecondaryMonitor' },
  { key: 'f', when: NO_CTRL_ALT_META, action: 'toggleFullscreen' },
  { key: 'r', when: NO_CTRL_ALT, action: 'cycleRotation' },
  { key: 'b', when: NO_CTRL_ALT, action: 'toggleBookmark' },
  { key: 'd', when: NO_CTRL_ALT, action: 'toggleSpread' },
  { key: 'n', when: NO_CTRL_ALT, action: 'togglePaper' },
  { key: 't', when: NO_CTRL_ALT, needsDoc: true, action: 'toggleOverview' },
  { key: 'u', when: NO_CTRL_ALT, onPage: true, action: 'togglePartZoom', args: ['top'] },
  { key: 'm', when: NO_CTRL_ALT, onPage: true, action: 'togglePartZoom', args: ['middle'] },
  { key: 'l', when: NO_CTRL_ALT, onPage: true, action: 'togglePartZoom', args: ['bottom'] },
  { key: ' ', when: NO_CTRL_ALT_SHIFT, needsDoc: true, onPage: true, action: 'toggleHintOverlay' },
  // In a plain browser F5 stays the browser's own reload.
  { key: 'F5', when: NO_CTRL_ALT_SHIFT, needsDoc: true, needsHost: true, action: 'reloadDocument' },
  // Back and forward through the jumps: commands, the same in every rotation. With a document
  // open they also keep a plain browser from leaving the reader (the row cancels the default).
  { key: 'ArrowLeft', when: ALT_ONLY, needsDoc: true, action: 'historyBack' },
  { key: 'ArrowRight', when: ALT_ONLY, needsDoc: true, action: 'historyForward' },
];

// Keys typed into a text field: only these mean something there; every other key is the field's.
// A key's entry may depend on the modifiers held (a function of the event).
const findStepKey = (e) => ({ action: 'findStep', args: [e.shiftKey ? -1 : 1], prevent: true });
const FIELD_KEYS = {
  langRequestInput: { Enter: { action: 'sendLangRequest', prevent: true }, Escape: { action: 'closeLangRequestBox' } },
  langRequestNote: { Escape: { action: 'closeLangRequestBox' } },
  jumpInput: { Enter: { action: 'jumpFromInput' }, Escape: { action: 'closeJumpBox' } },
  passwordInput: { Enter: { action: 'submitPassword', prevent: true }, Escape: { action: 'cancelPassword', prevent: true } },
  findInput: {
    Enter: findStepKey,
    F3: findStepKey,
    Escape: { action: 'closeFindBox', prevent: true },
    // Ctrl+F in the field selects its text again instead of opening the browser's own find.
    f: (e) => (e.ctrlKey ? { action: 'openFindBox', prevent: true } : null),
  },
};

function fieldKey(field, e) {
  const key = typeof e.key === 'string' && e.key.length === 1 ? e.key.toLowerCase() : e.key;
  const entry = FIELD_KEYS[field]?.[key];
  return typeof entry === 'function' ? entry(e) : entry ?? null;
}

/**
 * The document-level shortcut for one key press: { action, args, prevent } or null
 * when nothing acts. `field` names the text field that has the key, if any.
 * The Escape cascade comes back as the action "escape". While the password box is open
 * (`passwordOpen`) the reader behind it takes no keys: only Escape acts, and cancels the box.
 */
export function shortcutFor(e, { docOpen, field, hosted = false, passwordOpen = false, overview = false }) {
  if (field) {
    // A key the input method is still composing with (Enter that commits a pinyin syllable,
    // Escape that drops it) belongs to the input method, not to the box.
    if (e.isComposing || e.keyCode === 229) return null;
    const hit = fieldKey(field, e);
    return hit ? { args: [], prevent: false, ...hit } : null;
  }
  if (passwordOpen) return e.key === 'Escape' ? { action: 'escape', args: [], prevent: true } : null;
  const key = typeof e.key === 'string' && e.key.length === 1 ? e.key.toLowerCase() : e.key;
  for (const row of SHORTCUTS) {
    if (row.key !== key || !row.when(e)) continue;
    if (row.needsDoc && !docOpen) continue;
    if (row.needsHost && !hosted) continue;
    if (row.onPage && overview) continue;
    return { action: row.action, args: row.args ?? [], prevent: true };
  }
  if (!docOpen) return null;
  if (e.key === 'Escape') return { action: 'escape', args: [], prevent: false };
  return null;
}

/**
 * The one step a press of Escape takes while reading, first that applies:
 * "cancelPassword", "closeFindBox", "closeHintOverlay", "closeOverview", "clearPartZoom",
 * "closeLangRequestBox", "closePanels", then leaving full screen or going home ("hostEscape" /
 * "browserEscape"). The overview covers the page, so it closes before a zone nobody sees is left.
 */
export function escapeStep({
  passwordOpen = false, findOpen, hintOpen, overviewOpen = false, partZoom, langBoxOpen, panelOpen, hosted,
}) {
  if (passwordOpen) return 'cancelPassword';
  if (findOpen) return 'closeFindBox';
  if (hintOpen) return 'closeHintOverlay';
  if (overviewOpen) return 'closeOverview';
  if (partZoom) return 'clearPartZoom';
  if (langBoxOpen) return 'closeLangRequestBox';
  if (panelOpen) return 'closePanels';
  return hosted ? 'hostEscape' : 'browserEscape';
}

/**
 * What a wheel event does to the reader: "zoom" (Ctrl+wheel over an open document), "block" (a
 * Ctrl+wheel over the overview: the page behind keeps its zoom and the browser's own zoom stays
 * off), or null (the wheel scrolls whatever is under it).
 */
export function wheelAction(e, { docOpen, overview = false }) {
  if (!e.ctrlKey || !docOpen) return null;
  return overview ? 'block' : 'zoom';
}

/** One Ctrl+wheel step: in when the wheel turns away (negative deltaY), out otherwise. */
export function wheelZoomStep(zoom, deltaY) {
  const next = deltaY < 0 ? zoom * ZOOM_WHEEL_FACTOR : zoom / ZOOM_WHEEL_FACTOR;
  return clampZoom(next);
}

/** true to reveal the top bar, false to hide it, null to leave it as it is. */
export function topbarRevealFor(ly, keepOpen) {
  if (ly < TOPBAR_REVEAL_Y) return true;
  if (ly > TOPBAR_HIDE_Y) return keepOpen ? null : false;
  return null;
}

/**
 * Whether a key is the browser's own way back or forward (Alt+Left, Alt+Right) that must not
 * leave the reader while a document is open, wherever the focus is (a text field included).
 */
export function blocksBrowserHistory(e, { docOpen }) {
  return docOpen && ALT_ONLY(e) && (e.key === 'ArrowLeft' || e.key === 'ArrowRight');
}

/**
 * The pointer's back (button 3) and forward (button 4) buttons in a browser: -1, 1, or 0 for any
 * other button. Inside the host the window takes X buttons 8 and 9 itself ("history-step").
 */
export function historyStepOfButton(button) {
  if (button === 3) return -1;
  if (button === 4) return 1;
  return 0;
}

/** Whether a point lies within a rectangle, edges included. */
export function pointInRect(x, y, rect) {
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

/** -1 (back) or 1 (forward) when fx lies in a side zone, else 0. */
export function sideZoneTurn(fx) {
  if (fx < TURN_EDGE) return -1;
  if (fx > 1 - TURN_EDGE) return 1;
  return 0;
}

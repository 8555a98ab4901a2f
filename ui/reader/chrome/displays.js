// Moving the window between the primary display and one secondary display, and the top-bar
// button that says where a click will send it. Only the host can move its window; in a plain
// browser each action says so. Display changes are not watched: the button is refreshed at
// boot, after a language switch and after each move.

import { $ } from '../core/dom.js';
import { IS_HOSTED, host } from '../core/env.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';
import { pickSecondaryMonitor, isSameMonitor, monitorAnchorPhysical, makePhysicalPosition } from './monitors.js';

export const UNMAXIMIZE_SETTLE_MS = 80;

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** All displays, the primary and the window's current one, asked of the shell together. */
export async function fetchMonitors() {
  const win = host.window;
  const [monitors, primary, current] = await Promise.all([
    win.availableMonitors(),
    win.primaryMonitor(),
    win.currentMonitor(),
  ]);
  return { monitors: Array.isArray(monitors) ? monitors : [], primary: primary ?? null, current: current ?? null };
}

/**
 * Sends the window to monitor: out of full screen, un-maximized, placed at the display's
 * anchor, then maximized there, shown and focused. False without the host or a display.
 */
export async function moveWindowToMonitor(monitor) {
  if (!IS_HOSTED || !monitor) return false;
  const win = host.window;
  if (await win.isFullscreen()) await win.setFullscreen(false);
  if (await win.isMaximized()) {
    await win.unmaximize();
    // The window manager needs a moment before a restored window takes a new position.
    await delay(UNMAXIMIZE_SETTLE_MS);
  }
  const { x, y } = monitorAnchorPhysical(monitor);
  await win.setPosition(makePhysicalPosition(x, y));
  await win.maximize();
  await win.show();
  await win.setFocus();
  return true;
}

async function moveAndTell(monitor, movedKey) {
  if (await moveWindowToMonitor(monitor)) {
    showToast(t(movedKey));
    await refreshMonitorButton();
  }
}

/** Ctrl+1: to the primary display (also when the window is there already). */
export async function moveToPrimaryMonitor() {
  if (!IS_HOSTED) return showToast(t('monitorDesktopOnly'));
  try {
    const { primary } = await fetchMonitors();
    if (!primary) return showToast(t('monitorPrimaryMissing'));
    await moveAndTell(primary, 'monitorMovedPrimary');
  } catch (err) {
    console.error('moveToPrimaryMonitor', err);
    showToast(t('monitorMoveFailed'));
  }
}

/** Ctrl+2: to the secondary display. */
export async function moveToSecondaryMonitor() {
  if (!IS_HOSTED) return showToast(t('monitorDesktopOnly'));
  try {
    const { monitors, primary } = await fetchMonitors();
    const secondary = pickSecondaryMonitor(monitors, primary);
    if (!secondary) return showToast(t('monitorSecondaryMissing'));
    await moveAndTell(secondary, 'monitorMovedSecondary');
  } catch (err) {
    console.error('moveToSecondaryMonitor', err);
    showToast(t('monitorMoveFailed'));
  }
}

/** btnMonitor: from the primary to the secondary, from anywhere else to the primary. */
export async function toggleMonitor() {
  if (!IS_HOSTED) return showToast(t('monitorDesktopOnly'));
  try {
    const { monitors, primary, current } = await fetchMonitors();
    const secondary = pickSecondaryMonitor(monitors, primary);
    if (!secondary) return showToast(t('monitorSecondaryMissing'));
    if (isSameMonitor(current, primary)) await moveAndTell(secondary, 'monitorMovedSecondary');
    // A shell that names no primary leaves nowhere to go back to; say so rather than nothing.
    else if (!primary) showToast(t('monitorPrimaryMissing'));
    else await moveAndTell(primary, 'monitorMovedPrimary');
  } catch (err) {
    console.error('toggleMonitor', err);
    showToast(t('monitorMoveFailed'));
  }
}

/** Shows btnMonitor, labelled with where a click sends the window, or hides it. */
export async function refreshMonitorButton() {
  const button = $('btnMonitor');
  if (!button) return;
  if (!IS_HOSTED) {
    button.hidden = true;
    return;
  }
  try {
    const { monitors, primary, current } = await fetchMonitors();
    if (!pickSecondaryMonitor(monitors, primary)) {
      button.hidden = true;
      return;
    }
    button.textContent = t(isSameMonitor(current, primary) ? 'monitorGoSecondary' : 'monitorGoPrimary');
    button.title = t('btnMonitorTitle');
    button.disabled = false;
    button.hidden = false;
  } catch (err) {
    console.warn('refreshMonitorButton', err);
    button.hidden = true;
  }
}

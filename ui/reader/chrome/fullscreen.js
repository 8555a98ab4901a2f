// Full screen in both environments: inside the host the window's own state, asked of the
// shell each time; in a plain browser the page's full-screen interface, leaving the browser's
// own F11 full screen to the browser. Nothing here is stored.

import { IS_HOSTED, host } from '../core/env.js';
import { showToast } from '../core/toast.js';

// Fixed texts, the same in every interface language.
export const BROWSER_F11_TOAST = '当前是浏览器 F11 全屏，请再按 F11 退出，再用 F 进入阅读全屏';
export const BROWSER_F11_TOAST_MS = 4200;
export const TOGGLE_FAILED_TOAST = '全屏切换未成功 · 可试按 F，或先退出浏览器 F11';
export const TOGGLE_FAILED_TOAST_MS = 3200;

function fullscreenElement() {
  const doc = globalThis.document;
  if (!doc) return null;
  return doc.fullscreenElement ?? doc.webkitFullscreenElement ?? doc.mozFullScreenElement
    ?? doc.msFullscreenElement ?? null;
}

/** True when an element of the page is in full screen, by any engine's property. */
export function isApiFullscreen() {
  return Boolean(fullscreenElement());
}

/** True when the browser window is in full screen without any element of the page being so. */
export function isBrowserNativeFullscreen() {
  try {
    if (isApiFullscreen()) return false;
    return Boolean(window.matchMedia?.('(display-mode: fullscreen)')?.matches);
  } catch {
    return false;
  }
}

/** Asks full screen for the document's root element. */
export async function requestApiFullscreen() {
  const root = document.documentElement;
  if (typeof root.requestFullscreen === 'function') return root.requestFullscreen();
  if (typeof root.webkitRequestFullscreen === 'function') return root.webkitRequestFullscreen();
  throw new Error('fullscreen unsupported');
}

/** Leaves the page's full screen. */
export async function exitApiFullscreen() {
  if (typeof document.exitFullscreen === 'function') return document.exitFullscreen();
  if (typeof document.webkitExitFullscreen === 'function') return document.webkitExitFullscreen();
  return undefined;
}

/**
 * Puts the window (host) or page (browser) into full screen or out of it. A refusal is
 * swallowed, so the caller's other work (a rotation, the way home) stays in effect.
 */
export async function setFullscreen(on) {
  try {
    if (IS_HOSTED) {
      await host.window.setFullscreen(Boolean(on));
    } else if (on && !isApiFullscreen()) {
      await requestApiFullscreen();
    } else if (!on && isApiFullscreen()) {
      await exitApiFullscreen();
    }
  } catch {
    // Refused full screen: nothing to undo and nothing to tell.
  }
}

async function toggleInBrowser() {
  if (isApiFullscreen()) {
    await exitApiFullscreen();
  } else if (isBrowserNativeFullscreen()) {
    showToast(BROWSER_F11_TOAST, BROWSER_F11_TOAST_MS);
  } else {
    await requestApiFullscreen();
  }
}

/** F and F11: full screen over to the other state. */
export async function toggleFullscreen() {
  try {
    if (IS_HOSTED) {
      const on = Boolean(await host.window.isFullscreen());
      await host.window.setFullscreen(!on);
    } else {
      await toggleInBrowser();
    }
  } catch (err) {
    console.warn('fullscreen toggle failed', err);
    showToast(TOGGLE_FAILED_TOAST, TOGGLE_FAILED_TOAST_MS);
  }
}

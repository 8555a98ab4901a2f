// Launch intake (running inside the host): the document named on the command line and the ones
// later launches send as "open-pdf". Paths that arrive before boot reaches its launch step wait
// in a queue and are then opened one after the other.

import { listenHost } from '../core/env.js';
import { openPath } from './open.js';

// Until boot reaches its launch step, paths wait here.
let launchReady = false;
const pendingLaunchPaths = [];

/** Hands a launch path over: opened at once once the reader is ready, else queued. */
export function queueLaunchPath(path) {
  if (typeof path !== 'string' || path === '') return;
  if (launchReady) {
    openPath(path).catch((err) => console.error('launch open failed', err));
    return;
  }
  pendingLaunchPaths.push(path);
}

/** Whether a launch document waits for boot's launch step. */
export function hasPendingLaunchPaths() {
  return pendingLaunchPaths.length > 0;
}

/**
 * Declares the reader ready, then opens the queued paths in arrival order, each up to its first
 * view before the next one starts (so the last queued is the one left on screen).
 */
export async function flushPendingLaunchPaths() {
  launchReady = true;
  while (pendingLaunchPaths.length > 0) {
    const path = pendingLaunchPaths.shift();
    try {
      await openPath(path);
    } catch (err) {
      console.error('launch open failed', err);
    }
  }
}

/** Attaches the "open-pdf" listener of second launches; the entry module calls it at load. */
export function attachLaunchListener() {
  listenHost('open-pdf', (event) => queueLaunchPath(event?.payload)).catch((err) =>
    console.error('open-pdf listen failed', err));
}

// The moments the pending store write must not wait for its timer: the page
// going away, the window being hidden (minimised), and the host closing the
// window. A timer still running then would simply never fire.

/**
 * @param {{ flush(): Promise<boolean> }} store
 * @param {{ win?: EventTarget, doc?: EventTarget & { visibilityState?: string }, bridge?: object | null }} targets
 */
export function attachFlushTriggers(store, { win, doc, bridge } = {}) {
  win?.addEventListener('pagehide', () => {
    store.flush();
  });
  doc?.addEventListener('visibilitychange', () => {
    if (doc.visibilityState === 'hidden') store.flush();
  });
  // The host waits for the promise before it closes the window.
  if (typeof bridge?.onBeforeClose === 'function') {
    bridge.onBeforeClose(() => store.flush());
  }
}

// The moments the pending store write must not wait for its timer: the page
// going away, the window being hidden (minimised), and the host closing the
// window. A timer still running then would simply never fire.

/**
 * @param {{ flush(): Promise<boolean>, saveError: string | null }} store
 * @param {{ win?: EventTarget, doc?: EventTarget & { visibilityState?: string }, bridge?: object | null,
 *   closeNotice?: (reason: string) => string }} targets
 *   closeNotice words what the host tells the user when the last write before closing failed.
 */
export function attachFlushTriggers(store, { win, doc, bridge, closeNotice = (reason) => reason } = {}) {
  win?.addEventListener('pagehide', () => {
    store.flush();
  });
  doc?.addEventListener('visibilitychange', () => {
    if (doc.visibilityState === 'hidden') store.flush();
  });
  // The host waits for the promise before it closes the window, and shows a text it answers:
  // changes that could not be written are not lost without a word.
  if (typeof bridge?.onBeforeClose === 'function') {
    bridge.onBeforeClose(async () => ((await store.flush()) ? true : closeNotice(store.saveError ?? '')));
  }
}

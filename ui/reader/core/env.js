// Where the interface runs. The host's shell installs its bridge object before any page
// script runs, so its presence when this module is first evaluated tells, once and for the
// life of the page, whether we run inside the host or in a plain browser.

/** The host's bridge object, or null in a plain browser. */
export const host = globalThis.__LEAFMERE__ ?? null;

/** True inside the host, false in a plain browser; never changes while the page lives. */
export const IS_HOSTED = host !== null;

/**
 * Sends one command to the host and answers its result (JSON value, or an ArrayBuffer for
 * read_pdf_chunk). Rejects with the host's error text. In a plain browser nothing is sent:
 * the promise rejects at once, so a caller that forgot its IS_HOSTED branch fails loudly.
 */
export function invoke(command, args = {}) {
  if (!host) return Promise.reject(new Error(`host command ${command} unavailable in a plain browser`));
  return host.invoke(command, args);
}

/**
 * Listens to a host event ("open-pdf", "drag-enter", "drag-leave", "drop"). Answers a promise
 * of the unlisten function; in a plain browser no event ever comes and unlisten does nothing.
 */
export function listenHost(event, handler) {
  if (!host) return Promise.resolve(() => {});
  return host.listen(event, handler);
}

/**
 * Asks the host for a full collection of the page's heap now, with the freed memory given back
 * to the system. The engine collects on its own only once the heap has grown again, so memory a
 * closed document left stays until the next one is read. Nothing in a plain browser.
 */
export function releaseMemory() {
  host?.memory?.release?.();
}

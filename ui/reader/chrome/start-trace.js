// Marks of the start, printed only when the host traces its own start (LEAFMERE_START_TRACE=1
// puts `__LEAFMERE_TRACE__` on the page at document start): "leafmere-trace: page <wall ms>
// <mark>" on the console, which bench/start-steps.mjs lines up with the host's steps. Off, a
// mark costs a flag test. Imported first by the entry module, so its first mark is the moment
// the module graph starts to run.

const on = Boolean(globalThis.__LEAFMERE_TRACE__);
const stamp = (at) => (globalThis.performance.timeOrigin + at).toFixed(3);

/** Prints `name` at this moment, when tracing. */
export function traceMark(name) {
  if (on) console.info(`leafmere-trace: page ${stamp(globalThis.performance.now())} ${name}`);
}

/** Prints the engine's own navigation and script fetch times, when tracing. */
export function traceNavigation() {
  if (!on) return;
  const [nav] = globalThis.performance.getEntriesByType?.('navigation') ?? [];
  if (nav) {
    for (const field of ['fetchStart', 'responseEnd', 'domInteractive', 'domContentLoadedEventStart', 'loadEventStart']) {
      if (nav[field] > 0) console.info(`leafmere-trace: page ${stamp(nav[field])} navigation: ${field}`);
    }
  }
  for (const entry of globalThis.performance.getEntriesByType?.('resource') ?? []) {
    const name = entry.name.replace(/^.*\//, '');
    console.info(`leafmere-trace: page ${stamp(entry.startTime)} fetch: ${name}`);
    console.info(`leafmere-trace: page ${stamp(entry.responseEnd)} fetched: ${name}`);
  }
}

traceMark('modules run');

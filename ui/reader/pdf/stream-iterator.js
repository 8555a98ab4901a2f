// WebKitGTK's ReadableStream cannot be walked with `for await`, which PDF.js uses on the page's
// thread (text content, among others). This gives the stream the standard async iterator, built
// over getReader; where the engine brings its own, nothing is changed.

function installStreamIterator(proto) {
  if (!proto || typeof proto[Symbol.asyncIterator] === 'function') return;
  Object.defineProperty(proto, Symbol.asyncIterator, {
    configurable: true,
    writable: true,
    value: async function* streamValues() {
      const reader = this.getReader();
      let finished = false;
      try {
        for (;;) {
          const { done, value } = await reader.read();
          if (done) {
            finished = true;
            return;
          }
          yield value;
        }
      } finally {
        // Leaving the loop early cancels the stream, as the standard iterator does.
        if (!finished) await reader.cancel().catch(() => {});
        reader.releaseLock();
      }
    },
  });
}

installStreamIterator(globalThis.ReadableStream?.prototype);

export { installStreamIterator };

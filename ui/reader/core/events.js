// The reader's one event channel, for news that travels back to parts the sender does not
// import: a view shown, a document opened by its path, going home, a language chosen. Every
// subscription is made in one place, bindEvents() in app.js. Delivery is synchronous, in
// the order of subscription; a listener that fails (or whose promise rejects) is logged
// under the event's name and the others still run.

const listeners = new Map();

/** Calls fn(payload) for every later emit of `name`. */
export function on(name, fn) {
  if (!listeners.has(name)) listeners.set(name, []);
  listeners.get(name).push(fn);
}

/** Undoes one on(name, fn). */
export function off(name, fn) {
  const list = listeners.get(name);
  const at = list ? list.indexOf(fn) : -1;
  if (at >= 0) list.splice(at, 1);
}

/** Tells every listener of `name`, now, before this returns. */
export function emit(name, payload) {
  for (const fn of [...(listeners.get(name) ?? [])]) {
    try {
      Promise.resolve(fn(payload)).catch((err) => console.error(`${name} listener failed`, err));
    } catch (err) {
      console.error(`${name} listener failed`, err);
    }
  }
}

// Actions looked up by name. The input map binds keys and buttons to names; the module
// that owns an action provides it here when it loads. A name nobody has provided yet
// simply does nothing, so bindings can exist before the features behind them.

const registry = new Map();

/** Makes fn the action called `name` (replacing an earlier one). */
export function provideAction(name, fn) {
  registry.set(name, fn);
}

/** The action called `name`, or null. */
export function findAction(name) {
  return registry.get(name) ?? null;
}

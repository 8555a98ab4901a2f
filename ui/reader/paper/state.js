// The paper in force: "day" (the engine's own black on white) or "night" (light warm ink on
// dark warm paper), the stored choice or else the system's dark preference. Renders ask here
// at render time; switch.js changes the choice, drawing.js draws on it.

import { store } from '../store/store.js';
import { paperSetting } from '../store/format.js';

/** The system's dark preference as a media query list (null where there is none). */
export const systemDarkQuery = globalThis.matchMedia?.('(prefers-color-scheme: dark)') ?? null;

/** "day" or "night": the stored choice, otherwise the system's preference. */
export function currentPaper() {
  return paperSetting(store.data?.settings, Boolean(systemDarkQuery?.matches));
}

// The paper pages are drawn on: "day" (the engine's own black on white) or "night" (light warm
// ink on dark warm paper). Renders ask here at render time; the switch lives in chrome/paper.js.

import { store } from '../store/store.js';
import { paperSetting } from '../store/format.js';

// The engine maps each pixel's luminance between these two, so text keeps its anti-aliasing
// and stays crisp; the pair keeps about 12:1 contrast without the glare of pure white.
export const NIGHT_PAGE = Object.freeze({ background: '#25201a', foreground: '#e9dfcd' });

/** The system's dark preference as a media query list (null where there is none). */
export const systemDarkQuery = globalThis.matchMedia?.('(prefers-color-scheme: dark)') ?? null;

/** "day" or "night": the stored choice, otherwise the system's preference. */
export function currentPaper() {
  return paperSetting(store.data?.settings, Boolean(systemDarkQuery?.matches));
}

/** The engine's `pageColors` for a render in the paper in force (null draws the day page). */
export function pageColours() {
  return currentPaper() === 'night' ? NIGHT_PAGE : null;
}

/** What the blank parts of a composed view (a spread's shorter page) are filled with. */
export function paperFill() {
  return currentPaper() === 'night' ? NIGHT_PAGE.background : '#fff';
}

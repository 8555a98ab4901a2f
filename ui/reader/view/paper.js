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

let engineCanRecolour = null;

/**
 * Whether the engine's page colours take effect here. The engine recolours through an SVG filter
 * set as the canvas's `filter`; WebKitGTK ignores that property and would leave night pages white,
 * so there the same mapping is made by `recolourToNight` instead. Probed once, with a filter of
 * the same kind.
 */
export function engineRecolours() {
  if (engineCanRecolour !== null) return engineCanRecolour;
  engineCanRecolour = false;
  try {
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    // Styled through the object model: the content policy refuses style attributes.
    Object.assign(svg.style, { position: 'absolute', width: '0', height: '0' });
    svg.innerHTML = '<filter id="paper-probe"><feColorMatrix type="matrix" values="-1 0 0 0 1 0 -1 0 0 1 0 0 -1 0 1 0 0 0 1 0"/></filter>';
    document.body.append(svg);
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = 1;
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, 1, 1);
    ctx.filter = 'url(#paper-probe)';
    ctx.drawImage(canvas, 0, 0);
    engineCanRecolour = ctx.getImageData(0, 0, 1, 1).data[0] < 128;
    svg.remove();
  } catch (err) {
    console.warn('paper probe failed', err);
  }
  return engineCanRecolour;
}

/** The render options for the paper in force: the engine's page colours where it can apply them. */
export function renderPaperOptions() {
  return pageColours() && engineRecolours() ? { pageColors: NIGHT_PAGE } : {};
}

/** True when a render just made still needs `recolourToNight` (night paper without the engine's filter). */
export const needsOwnRecolour = () => Boolean(pageColours()) && !engineRecolours();

const hex = (h, at) => parseInt(h.slice(at, at + 2), 16);
let nightTable = null;

/**
 * The engine's own mapping, made on the pixels: each pixel's luminance (in linear light) picks
 * a colour on the line from the ink (black) to the paper (white). It maps pixels one by one, so
 * edges stay as sharp as the day render.
 */
export function recolourToNight(canvas) {
  if (!nightTable) {
    const lin = new Float32Array(256);
    for (let i = 0; i < 256; i += 1) {
      const x = i / 255;
      lin[i] = x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
    }
    const fg = [1, 3, 5].map((at) => hex(NIGHT_PAGE.foreground, at));
    const bg = [1, 3, 5].map((at) => hex(NIGHT_PAGE.background, at));
    // 1024 luminance steps are finer than any difference the eye sees on a page.
    const steps = new Uint32Array(1025);
    for (let s = 0; s <= 1024; s += 1) {
      const y = s / 1024;
      const [r, g, b] = [0, 1, 2].map((c) => Math.round(fg[c] + y * (bg[c] - fg[c])));
      steps[s] = (255 << 24) | (b << 16) | (g << 8) | r;
    }
    nightTable = {
      r: lin.map((v) => v * 0.2126 * 1024), g: lin.map((v) => v * 0.7152 * 1024), b: lin.map((v) => v * 0.0722 * 1024), steps,
    };
  }
  const ctx = canvas.getContext('2d');
  const image = ctx.getImageData(0, 0, canvas.width, canvas.height);
  const px = new Uint32Array(image.data.buffer);
  const { r, g, b, steps } = nightTable;
  for (let i = 0; i < px.length; i += 1) {
    const v = px[i];
    px[i] = steps[(r[v & 255] + g[(v >>> 8) & 255] + b[(v >>> 16) & 255] + 0.5) | 0];
  }
  ctx.putImageData(image, 0, 0);
}

// The paper pages are drawn on: "day" (the engine's own black on white) or "night" (light warm
// ink on dark warm paper). Renders ask here at render time; the switch lives in chrome/paper.js.

import { store } from '../store/store.js';
import { paperSetting } from '../store/format.js';
import { trackImageAreas } from './image-areas.js';

// The engine maps each pixel's luminance between these two, so text keeps its anti-aliasing
// and stays crisp; the pair keeps about 12:1 contrast without the glare of pure white.
export const NIGHT_PAGE = Object.freeze({ background: '#25201a', foreground: '#e9dfcd' });

// Pictures in a page (photos, scans) keep their colours on night paper, dimmed: each channel
// multiplied by this colour, then this lift added, so white falls to about 70 % with a warm
// cast and black is lifted a little from the dark paper around it.
export const PICTURE_DIM = Object.freeze({ multiply: '#b3a894', lift: '#0c0c0c' });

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

const hex = (h, at) => parseInt(h.slice(at, at + 2), 16);
const channels = (colour) => [1, 3, 5].map((at) => hex(colour, at));

// Below this a coordinate is taken as whole: the areas come out of floating-point transforms.
const WHOLE = 1e-3;

/**
 * Whole-pixel rectangles of the recorded picture areas, within a canvas of `width` × `height`.
 * Only pixels the picture covers entirely: an edge pixel shared with the white paper around it
 * would show as a light frame if kept; recoloured, it blends into the dark paper.
 */
export function pixelAreas(areas, width, height) {
  const out = [];
  for (const a of areas) {
    const x0 = Math.max(0, Math.ceil(a.x0 - WHOLE));
    const y0 = Math.max(0, Math.ceil(a.y0 - WHOLE));
    const x1 = Math.min(width, Math.floor(a.x1 + WHOLE));
    const y1 = Math.min(height, Math.floor(a.y1 + WHOLE));
    if (x1 > x0 && y1 > y0) out.push({ x0, y0, x1, y1 });
  }
  return out;
}

/**
 * Renders `page` with the engine's render `params` (a `canvasContext` among them) on the paper
 * in force, read once here: a switch during the render leaves a result all of one paper, which
 * the caller drops. On night paper the page is recoloured and its pictures are kept dimmed.
 */
export async function renderOnPaper(page, params) {
  if (!pageColours()) {
    await page.render(params).promise;
    return;
  }
  if (engineRecolours()) {
    // The engine's filter maps the page; the pictures are laid back over it from the day page.
    const task = page.render({ ...params, pageColors: NIGHT_PAGE });
    trackImageAreas(task, { finish: filterKeepingPictures });
    await task.promise;
    return;
  }
  const task = page.render(params);
  const areas = trackImageAreas(task);
  await task.promise;
  recolourToNight(params.canvasContext.canvas, areas);
}

/**
 * Night paper where the canvas takes filters: the finished day page on `ctx` is mapped by the
 * engine's `filter`, then the picture areas are drawn back from a copy of the day page and dimmed.
 */
function filterKeepingPictures(ctx, filter, areas) {
  const { canvas } = ctx;
  const rects = pixelAreas(areas, canvas.width, canvas.height);
  let day = null;
  if (rects.length) {
    day = document.createElement('canvas');
    day.width = canvas.width;
    day.height = canvas.height;
    day.getContext('2d').drawImage(canvas, 0, 0);
  }
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.globalCompositeOperation = 'source-over';
  if (filter && filter !== 'none') {
    ctx.filter = filter;
    ctx.drawImage(canvas, 0, 0);
    ctx.filter = 'none';
  }
  if (day) {
    // One path of every area: overlapping pictures are dimmed once.
    const path = new Path2D();
    for (const r of rects) path.rect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    ctx.clip(path);
    ctx.drawImage(day, 0, 0);
    ctx.globalCompositeOperation = 'multiply';
    ctx.fillStyle = PICTURE_DIM.multiply;
    ctx.fill(path);
    ctx.globalCompositeOperation = 'lighter';
    ctx.fillStyle = PICTURE_DIM.lift;
    ctx.fill(path);
    day.width = 0;
    day.height = 0;
  }
  ctx.restore();
}

let tables = null;

function nightTables() {
  if (tables) return tables;
  const lin = new Float32Array(256);
  for (let i = 0; i < 256; i += 1) {
    const x = i / 255;
    lin[i] = x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
  }
  const fg = channels(NIGHT_PAGE.foreground);
  const bg = channels(NIGHT_PAGE.background);
  // 1024 luminance steps are finer than any difference the eye sees on a page.
  const steps = new Uint32Array(1025);
  for (let s = 0; s <= 1024; s += 1) {
    const y = s / 1024;
    const [r, g, b] = [0, 1, 2].map((c) => Math.round(fg[c] + y * (bg[c] - fg[c])));
    steps[s] = (255 << 24) | (b << 16) | (g << 8) | r;
  }
  // The picture dimming as the compositing above makes it: multiply, then add the lift.
  const mul = channels(PICTURE_DIM.multiply);
  const lift = channels(PICTURE_DIM.lift);
  const dim = [0, 1, 2].map((c) => Uint32Array.from({ length: 256 }, (_, v) => Math.min(255, Math.round((v * mul[c]) / 255) + lift[c])));
  tables = {
    r: lin.map((v) => v * 0.2126 * 1024),
    g: lin.map((v) => v * 0.7152 * 1024),
    b: lin.map((v) => v * 0.0722 * 1024),
    steps,
    dimR: dim[0],
    dimG: dim[1].map((v) => v << 8),
    dimB: dim[2].map((v) => v << 16),
  };
  return tables;
}

/** The x-spans (merged, ascending) the rectangles cover on row `y`. */
function rowSpans(rects, y) {
  const spans = [];
  for (const r of rects) if (y >= r.y0 && y < r.y1) spans.push([r.x0, r.x1]);
  if (spans.length < 2) return spans;
  spans.sort((a, b) => a[0] - b[0]);
  const merged = [spans[0]];
  for (const s of spans.slice(1)) {
    const last = merged[merged.length - 1];
    if (s[0] <= last[1]) last[1] = Math.max(last[1], s[1]);
    else merged.push(s);
  }
  return merged;
}

/**
 * The engine's own page-colour mapping, made on the pixels: each pixel's luminance (in linear
 * light) picks a colour on the line from the ink (black) to the paper (white). It maps pixels
 * one by one, so edges stay as sharp as the day render. Pixels inside `areas` (the pictures)
 * keep their colours and are dimmed instead.
 */
export function recolourToNight(canvas, areas = []) {
  const { r, g, b, steps, dimR, dimG, dimB } = nightTables();
  const ctx = canvas.getContext('2d');
  const { width, height } = canvas;
  const image = ctx.getImageData(0, 0, width, height);
  const px = new Uint32Array(image.data.buffer);
  const night = (from, to) => {
    for (let i = from; i < to; i += 1) {
      const v = px[i];
      px[i] = steps[(r[v & 255] + g[(v >>> 8) & 255] + b[(v >>> 16) & 255] + 0.5) | 0];
    }
  };
  const dim = (from, to) => {
    for (let i = from; i < to; i += 1) {
      const v = px[i];
      px[i] = 0xff000000 | dimB[(v >>> 16) & 255] | dimG[(v >>> 8) & 255] | dimR[v & 255];
    }
  };
  const rects = pixelAreas(areas, width, height);
  if (!rects.length) {
    night(0, px.length);
  } else {
    for (let y = 0; y < height; y += 1) {
      const row = y * width;
      let x = 0;
      for (const [x0, x1] of rowSpans(rects, y)) {
        night(row + x, row + x0);
        dim(row + x0, row + x1);
        x = x1;
      }
      night(row + x, row + width);
    }
  }
  ctx.putImageData(image, 0, 0);
}

// Drawing on the paper in force (state.js): the day page as the engine draws it, or night
// paper made from it, its pictures kept and dimmed, and the fill of a composed view's blanks.

import { trackImageAreas } from '../pdf/image-areas.js';
import { currentPaper } from './state.js';

// Each pixel's luminance is mapped between these two, so text keeps its anti-aliasing and stays
// crisp; the pair keeps about 12:1 contrast without the glare of pure white.
export const NIGHT_PAGE = Object.freeze({ background: '#25201a', foreground: '#e9dfcd' });

// Pictures in a page (photos, scans) keep their colours on night paper, dimmed: each channel
// multiplied by this colour, then this lift added, so white falls to about 70 % with a warm
// cast and black is lifted a little from the dark paper around it.
export const PICTURE_DIM = Object.freeze({ multiply: '#b3a894', lift: '#0c0c0c' });

/** The page colours for a render in the paper in force (null draws the day page). */
export function pageColours() {
  return currentPaper() === 'night' ? NIGHT_PAGE : null;
}

/** What the blank parts of a composed view (a spread's shorter page) are filled with. */
export function paperFill() {
  return currentPaper() === 'night' ? NIGHT_PAGE.background : '#fff';
}

const hex = (h, at) => parseInt(h.slice(at, at + 2), 16);
const channels = (colour) => [1, 3, 5].map((at) => hex(colour, at));
const rgb = ([r, g, b]) => `rgb(${r}, ${g}, ${b})`;

// The night mapping as four fills composited over the day page, each over the whole canvas:
// grey at each pixel's luminance (a grey laid by saturation), inverted (difference with white),
// scaled to the span from paper to ink (multiply), raised onto the paper (lighter, which adds).
// White ends as the paper, black as the ink, every grey between on the line joining them.
const NIGHT_STEPS = (() => {
  const fg = channels(NIGHT_PAGE.foreground);
  const bg = channels(NIGHT_PAGE.background);
  return [
    ['saturation', '#808080'],
    ['difference', '#ffffff'],
    ['multiply', rgb(fg.map((v, c) => v - bg[c]))],
    ['lighter', NIGHT_PAGE.background],
  ];
})();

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
 * the caller drops. On night paper the day page is drawn, then recoloured with its pictures
 * kept, dimmed; no page is drawn twice. `started(task)` is given the engine's render task, for
 * a caller that cancels it or paces its steps.
 */
export async function renderOnPaper(page, params, started = () => {}) {
  const task = page.render(params);
  started(task);
  if (!pageColours()) {
    await task.promise;
    return;
  }
  const areas = trackImageAreas(task);
  await task.promise;
  recolourToNight(params.canvasContext.canvas, areas);
}

/**
 * The same area as `rects` (whole-pixel rectangles) as rectangles that do not overlap: bands
 * between the rectangles' top and bottom edges, each cut into the spans covered across it.
 */
export function disjointAreas(rects) {
  if (rects.length < 2) return rects;
  const edges = [...new Set(rects.flatMap((r) => [r.y0, r.y1]))].sort((a, b) => a - b);
  const out = [];
  for (let i = 0; i + 1 < edges.length; i += 1) {
    const [y0, y1] = [edges[i], edges[i + 1]];
    const spans = rects.filter((r) => r.y0 <= y0 && r.y1 >= y1).map((r) => [r.x0, r.x1]).sort((a, b) => a[0] - b[0]);
    let open = null;
    for (const [x0, x1] of spans) {
      if (open && x0 <= open.x1) {
        open.x1 = Math.max(open.x1, x1);
      } else {
        open = { x0, y0, x1, y1 };
        out.push(open);
      }
    }
  }
  return out;
}

/**
 * Night paper over a finished day page: the night mapping by compositing, which runs in the
 * canvas's own drawing code on every engine (the engine's page colours need canvas filters,
 * which WebKitGTK lacks, and reading the pixels back costs several times more), on everything
 * but the picture areas (`areas`, in the canvas's pixels); those are dimmed in place. The areas
 * are made disjoint first, so the clip leaves out each picture and overlapping pictures are
 * dimmed once.
 */
export function recolourToNight(canvas, areas = []) {
  const ctx = canvas.getContext('2d');
  const { width, height } = canvas;
  const rects = disjointAreas(pixelAreas(areas, width, height));
  const pictures = new Path2D();
  for (const r of rects) pictures.rect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  if (rects.length) {
    const rest = new Path2D();
    rest.rect(0, 0, width, height);
    rest.addPath(pictures);
    ctx.clip(rest, 'evenodd');
  }
  for (const [operation, colour] of NIGHT_STEPS) {
    ctx.globalCompositeOperation = operation;
    ctx.fillStyle = colour;
    ctx.fillRect(0, 0, width, height);
  }
  ctx.restore();
  if (!rects.length) return;
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.clip(pictures);
  ctx.globalCompositeOperation = 'multiply';
  ctx.fillStyle = PICTURE_DIM.multiply;
  ctx.fillRect(0, 0, width, height);
  ctx.globalCompositeOperation = 'lighter';
  ctx.fillStyle = PICTURE_DIM.lift;
  ctx.fillRect(0, 0, width, height);
  ctx.restore();
}

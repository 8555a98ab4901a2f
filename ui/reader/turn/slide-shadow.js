// The page's drop shadow as a picture, for the frames of a slide. Painting on the CPU, every
// frame of a slide draws both fading pages into transparency layers, and a blurred box shadow
// there is most of a frame's cost (a slide without it ran at 29 frames per second instead of
// 18). So while a page slides its shadow is a nine-piece border image, drawn once from the
// very `--shadow-page` of the paper in force; at rest it is the box shadow again.

import { shadowLayers } from './shadow-layers.js';

// Room around the page for the shadow: a layer's offset and blur together must stay within it.
const MARGIN = 48;
// How far into each edge the corner pieces reach: the shadow along an edge is uniform only
// past the blur's reach from the corner.
const CORNER_REACH = 40;
const INNER = 2 * CORNER_REACH + 16;

let drawnFor = null;

/**
 * Makes sure the root offers the shadow picture of the present `--shadow-page` and density
 * (the class `slide-shadow` with the variables the style sheet reads). Does nothing when the
 * value is unchanged; a shadow it cannot read leaves the slide with the box shadow.
 */
export function prepareSlideShadow(root = document.documentElement) {
  const value = getComputedStyle(root).getPropertyValue('--shadow-page').trim();
  const density = Math.max(1, globalThis.devicePixelRatio || 1);
  const key = `${value}@${density}`;
  if (key === drawnFor) return;
  drawnFor = key;
  const layers = shadowLayers(value);
  const picture = layers && layers.every(fitsThePicture) && shadowPicture(layers, density);
  root.classList.toggle('slide-shadow', Boolean(picture));
  if (!picture) return;
  root.style.setProperty('--slide-shadow-image', `url("${picture}")`);
  root.style.setProperty('--slide-shadow-slice', String(Math.round((MARGIN + CORNER_REACH) * density)));
  root.style.setProperty('--slide-shadow-width', `${MARGIN + CORNER_REACH}px`);
  root.style.setProperty('--slide-shadow-outset', `${MARGIN}px`);
}

/** Whether a layer's shadow ends inside the margin and settles within the corner pieces. */
function fitsThePicture({ x, y, blur }) {
  const reach = Math.max(Math.abs(x), Math.abs(y)) + blur;
  return reach <= MARGIN && reach <= CORNER_REACH;
}

/** A PNG data address of a page-sized hole with the layers' shadows around it, or null. */
function shadowPicture(layers, density) {
  const side = 2 * MARGIN + INNER;
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(side * density);
  canvas.height = canvas.width;
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  ctx.scale(density, density);
  // Drawn last to first, as a box shadow's first layer lies on top.
  for (const { x, y, blur, color } of [...layers].reverse()) {
    ctx.save();
    ctx.shadowOffsetX = x * density;
    ctx.shadowOffsetY = y * density;
    ctx.shadowBlur = blur * density;
    ctx.shadowColor = color;
    ctx.fillStyle = '#000';
    ctx.fillRect(MARGIN, MARGIN, INNER, INNER);
    ctx.restore();
  }
  // A box shadow shows only outside the box.
  ctx.clearRect(MARGIN, MARGIN, INNER, INNER);
  const picture = canvas.toDataURL('image/png');
  canvas.width = 0;
  return picture;
}

// Reads a box-shadow value into its layers, for drawing the same shadow on a canvas. Pure, so
// node can test it. Only what a page shadow uses is read: outer layers with x, y, blur and a
// colour; anything else (inset, spread, em units, no colour) answers null, and the caller keeps
// the engine's own box shadow.

/** The layers of `value` as {x, y, blur, color} in CSS pixels, or null. */
export function shadowLayers(value) {
  const text = String(value ?? '').trim();
  if (text === '' || text === 'none') return null;
  const layers = splitTopLevel(text).map(layerOf);
  return layers.every(Boolean) ? layers : null;
}

function splitTopLevel(text) {
  const parts = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '(') depth++;
    else if (text[i] === ')') depth--;
    else if (text[i] === ',' && depth === 0) {
      parts.push(text.slice(start, i).trim());
      start = i + 1;
    }
  }
  parts.push(text.slice(start).trim());
  return parts;
}

const LENGTH = /^(-?\d*\.?\d+)(px)?$/;

function layerOf(layer) {
  const colorMatch = /(rgba?\([^)]*\)|hsla?\([^)]*\)|#[0-9a-f]{3,8}\b)/i.exec(layer);
  if (!colorMatch) return null;
  const rest = (layer.slice(0, colorMatch.index) + layer.slice(colorMatch.index + colorMatch[0].length)).trim();
  const tokens = rest === '' ? [] : rest.split(/\s+/);
  if (tokens.length < 2 || tokens.length > 4) return null;
  const numbers = [];
  for (const token of tokens) {
    const m = LENGTH.exec(token);
    // A unit other than px, or a bare number other than 0, is not a length we read.
    if (!m || (!m[2] && Number(m[1]) !== 0)) return null;
    numbers.push(Number(m[1]));
  }
  const [x, y, blur = 0, spread = 0] = numbers;
  if (spread !== 0 || blur < 0) return null;
  return { x, y, blur, color: colorMatch[0] };
}

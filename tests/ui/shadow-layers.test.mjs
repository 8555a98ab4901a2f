// Reading a box-shadow value into layers for the slide's shadow picture: what a page shadow
// uses is read exactly; anything the picture could not draw the same answers null.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shadowLayers } from '../../ui/reader/turn/shadow-layers.js';

test('box-shadow values read into layers, or null where the picture would differ', () => {
  const cases = [
    ['0 6px 24px rgba(90, 70, 40, 0.28), 0 2px 6px rgba(90, 70, 40, 0.18)',
      [{ x: 0, y: 6, blur: 24, color: 'rgba(90, 70, 40, 0.28)' }, { x: 0, y: 2, blur: 6, color: 'rgba(90, 70, 40, 0.18)' }]],
    ['rgba(0,0,0,0.5) -3px 4.5px', [{ x: -3, y: 4.5, blur: 0, color: 'rgba(0,0,0,0.5)' }]],
    ['2px 2px 8px 0 #00000080', [{ x: 2, y: 2, blur: 8, color: '#00000080' }]],
    ['0 0 10px hsla(30, 20%, 10%, .4)', [{ x: 0, y: 0, blur: 10, color: 'hsla(30, 20%, 10%, .4)' }]],
    ['none', null],
    ['', null],
    [undefined, null],
    ['inset 0 2px 6px rgba(0, 0, 0, 0.2)', null], // drawn inside the box
    ['0 2px 6px 3px rgba(0, 0, 0, 0.2)', null], // a spread
    ['0 2px 6px', null], // the text colour
    ['0 0.2em 1em rgba(0, 0, 0, 0.2)', null],
    ['0 2px -6px rgba(0, 0, 0, 0.2)', null],
    ['0 2px 6px rgba(0, 0, 0, 0.2), inset 0 1px #fff', null], // one layer unreadable spoils all
  ];
  for (const [value, expected] of cases) assert.deepEqual(shadowLayers(value), expected, String(value));
});

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  curlRadius, curlRollPosition, curlFrameGeometry, easeOutQuad,
} from '../../ui/reader/turn/curl-geometry.js';

const close = (a, b, msg) => assert.ok(Math.abs(a - b) < 1e-9, `${msg}: ${a} != ${b}`);

test('roll radius is a tenth of the width, never below 36', () => {
  assert.equal(curlRadius(1000), 100);
  assert.equal(curlRadius(300), 36);
  assert.equal(curlRadius(360), 36);
});

test('a frame half way through a 1000-wide curl', () => {
  const g = curlFrameGeometry(1000, 0.5, 100);
  assert.equal(g.xc, 450);
  assert.deepEqual(g.cylinder, { x: 450, width: 100, edges: [450, 548.5] });
  assert.equal(g.shadow.x, 550);
  close(g.shadow.x + g.shadow.width, 640, 'shadow end');
  assert.deepEqual(g.flat, { x: 0, width: 450 });
  assert.deepEqual(g.bend, { x: 400, width: 50, gradientFrom: 400, gradientTo: 450 });
});

test('at the start the page lies flat with bend shading at its right edge', () => {
  const g = curlFrameGeometry(1000, 0, 100);
  assert.equal(g.xc, 1000);
  assert.deepEqual(g.flat, { x: 0, width: 1000 });
  assert.deepEqual(g.bend, { x: 950, width: 50, gradientFrom: 950, gradientTo: 1000 });
  assert.equal(g.cylinder, null);
  assert.equal(g.shadow, null);
});

test('at the end nothing of the moving page remains', () => {
  const g = curlFrameGeometry(1000, 1, 100);
  assert.equal(g.xc, -100);
  assert.equal(g.flat, null);
  assert.equal(g.bend, null);
  assert.equal(g.cylinder, null);
});

test('bend shading near the left edge is cut at the overlay', () => {
  const g = curlFrameGeometry(1000, (1000 - 20) / 1100, 100);
  close(g.xc, 20, 'contact line');
  close(g.bend.x, 0, 'bend start');
  close(g.bend.width, 20, 'bend width');
});

test('eased timing: half the duration is three quarters of the roll', () => {
  close(easeOutQuad(0.5), 0.75, 'ease');
  assert.equal(easeOutQuad(2), 1);
  const forward = curlRollPosition(150, 300, 1);
  const back = curlRollPosition(150, 300, -1);
  close(forward, 0.75, 'forward');
  close(back, 0.25, 'back');
  close(curlFrameGeometry(1000, forward, 100).xc, 175, 'forward contact line');
  close(curlFrameGeometry(1000, back, 100).xc, 725, 'back contact line');
  assert.equal(curlRollPosition(999, 300, 1), 1);
  assert.equal(curlRollPosition(999, 300, -1), 0);
});

// Display identity, work areas, the anchor of a moved window and the choice of the secondary.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  monitorKey, isSameMonitor, monitorWorkAreaPixels, monitorAnchorPhysical, pickSecondaryMonitor,
  makePhysicalPosition,
} from '../../ui/reader/chrome/monitors.js';

/** A descriptor as the shell reports it; work is [x, y, w, h] of the work area, if any. */
const mon = (x, y, width, height, work) => ({
  name: `M${x}`,
  position: { x, y },
  size: { width, height },
  ...(work ? { workArea: { position: { x: work[0], y: work[1] }, size: { width: work[2], height: work[3] } } } : {}),
  scaleFactor: 1,
});

test('identity: position and size joined by commas; a missing descriptor equals nothing', () => {
  const a = mon(1920, 0, 2560, 1440, [1920, 32, 2560, 1408]);
  assert.equal(monitorKey(a), '1920,0,2560,1440');
  // Same rectangle, other name and work area: the same display.
  assert.ok(isSameMonitor(a, { ...mon(1920, 0, 2560, 1440), name: 'other' }));
  assert.ok(!isSameMonitor(a, mon(1920, 0, 2560, 1439)));
  assert.ok(!isSameMonitor(a, null));
  assert.ok(!isSameMonitor(null, null));
  assert.equal(monitorKey(undefined), null);
});

test('work-area size and anchor use the work area, else the whole display', () => {
  const withPanel = mon(1920, 0, 1024, 768, [1920, 30, 1024, 738]);
  assert.equal(monitorWorkAreaPixels(withPanel), 1024 * 738);
  assert.deepEqual(monitorAnchorPhysical(withPanel), { x: 1940, y: 50 });
  const bare = mon(-1280, 0, 1280, 1024);
  assert.equal(monitorWorkAreaPixels(bare), 1280 * 1024);
  assert.deepEqual(monitorAnchorPhysical(bare), { x: -1260, y: 20 });
  assert.equal(monitorWorkAreaPixels({ position: { x: 0, y: 0 } }), 0);
  assert.equal(monitorWorkAreaPixels(null), 0);
  assert.deepEqual(makePhysicalPosition(1940.4, 49.6), { x: 1940, y: 50 });
});

test('secondary: the largest work area among the others, the first listed on a tie', () => {
  const primary = mon(0, 0, 1920, 1080, [0, 0, 1920, 1050]);
  const small = mon(1920, 0, 1280, 1024, [1920, 0, 1280, 1024]);
  const large = mon(3200, 0, 2560, 1440, [3200, 0, 2560, 1400]);
  const twinA = mon(1920, 0, 1600, 900);
  const twinB = mon(3520, 0, 1600, 900);
  const cases = [
    ['three displays: the larger other', [primary, small, large], primary, large],
    ['order does not matter for size', [large, primary, small], primary, large],
    ['equal work areas: the first listed', [primary, twinB, twinA], primary, twinB],
    ['a larger primary is never chosen', [large, small], large, small],
    // The primary as reported may be a separate object: identity, not reference, decides.
    ['primary matched by identity', [mon(0, 0, 1920, 1080), small], mon(0, 0, 1920, 1080), small],
    ['one display: none', [primary], primary, null],
    ['no displays: none', [], null, null],
    ['no primary: every display counts', [small, large], null, large],
  ];
  for (const [name, monitors, p, want] of cases) {
    assert.equal(pickSecondaryMonitor(monitors, p), want, name);
  }
});

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  readerNavFromKey, pageKeyAction, gridKeyAction, shortcutFor, escapeStep, wheelAction, wheelZoomStep, topbarRevealFor,
  blocksBrowserHistory, historyStepOfButton,
} from '../../ui/reader/input/key-map.js';
import { logicalYOf } from '../../ui/reader/core/axes.js';

const key = (k, mods = {}) => ({ key: k, code: '', ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, ...mods });
const reading = { docOpen: true, field: null };
const startScreen = { docOpen: false, field: null };

test('page keys by key value or physical code', () => {
  const cases = [
    ['Home', '', 'home'], ['End', '', 'end'],
    ['ArrowRight', '', 1], ['ArrowDown', '', 1], ['PageDown', '', 1],
    ['ArrowLeft', '', -1], ['ArrowUp', '', -1], ['PageUp', '', -1],
    ['Unidentified', 'ArrowRight', 1], ['x', 'PageUp', -1],
    ['a', 'KeyA', 0], ['Enter', 'Enter', 0],
  ];
  for (const [k, code, want] of cases) assert.equal(readerNavFromKey({ key: k, code }), want, `${k}/${code}`);
});

test('page keys act only while reading, outside the fields, without Ctrl/Alt/Meta', () => {
  assert.equal(pageKeyAction(key('ArrowRight', { shiftKey: true }), reading), 1);
  assert.equal(pageKeyAction(key('ArrowRight', { ctrlKey: true }), reading), null);
  assert.equal(pageKeyAction(key('ArrowRight', { altKey: true }), reading), null);
  assert.equal(pageKeyAction(key('ArrowRight', { metaKey: true }), reading), null);
  assert.equal(pageKeyAction(key('ArrowUp'), { docOpen: true, field: 'jumpInput' }), null);
  assert.equal(pageKeyAction(key('Home'), { docOpen: true, field: 'langRequestNote' }), null);
  assert.equal(pageKeyAction(key('ArrowRight'), startScreen), null);
  assert.equal(pageKeyAction(key('q'), reading), null);
});

test('shortcut table while reading', () => {
  const act = (k, mods) => {
    const hit = shortcutFor(key(k, mods), reading);
    return hit && [hit.action, ...hit.args];
  };
  const cases = [
    ['o', { ctrlKey: true }, ['pickAndOpen']],
    ['O', { ctrlKey: true, shiftKey: true }, ['pickAndOpen']],
    ['g', { ctrlKey: true }, ['openJumpBox', true]],
    ['0', { ctrlKey: true }, ['setZoom', 1]],
    ['1', { ctrlKey: true, altKey: true }, ['moveToPrimaryMonitor']],
    ['2', { ctrlKey: true }, ['moveToSecondaryMonitor']],
    ['f', {}, ['toggleFullscreen']],
    ['F', { shiftKey: true }, ['toggleFullscreen']],
    ['f', { metaKey: true }, null],
    ['f', { ctrlKey: true }, ['openFindBox']],
    ['F3', {}, ['findStep', 1]],
    ['F3', { shiftKey: true }, ['findStep', -1]],
    ['F3', { ctrlKey: true }, null],
    ['r', { metaKey: true }, ['cycleRotation']],
    ['r', { ctrlKey: true }, null],
    ['B', {}, ['toggleBookmark']],
    ['b', { altKey: true }, null],
    ['d', {}, ['toggleSpread']],
    ['n', {}, ['togglePaper']],
    ['N', { shiftKey: true }, ['togglePaper']],
    ['n', { ctrlKey: true }, null],
    ['t', {}, ['toggleOverview']],
    ['T', { shiftKey: true }, ['toggleOverview']],
    ['t', { ctrlKey: true }, null],
    ['t', { altKey: true }, null],
    ['u', {}, ['togglePartZoom', 'top']],
    ['M', {}, ['togglePartZoom', 'middle']],
    ['l', {}, ['togglePartZoom', 'bottom']],
    [' ', {}, ['toggleHintOverlay']],
    [' ', { shiftKey: true }, null],
    ['o', {}, null],
    ['0', {}, null],
    ['Escape', {}, ['escape']],
    ['Escape', { shiftKey: true }, ['escape']],
    ['x', {}, null],
  ];
  for (const [k, mods, want] of cases) assert.deepEqual(act(k, mods), want, `${k} ${JSON.stringify(mods)}`);
  assert.equal(shortcutFor(key('b'), reading).prevent, true);
  assert.equal(shortcutFor(key('Escape'), reading).prevent, false);
});

test('Ctrl+P prints inside the host with a document open; elsewhere the key is not ours', () => {
  const hosted = { ...reading, hosted: true };
  const hit = shortcutFor(key('p', { ctrlKey: true }), hosted);
  assert.deepEqual([hit.action, hit.prevent], ['printDocument', true]);
  assert.equal(shortcutFor(key('P', { ctrlKey: true, shiftKey: true }), hosted)?.action, 'printDocument');
  // A plain browser keeps its own Ctrl+P: nothing matches, so nothing cancels the default.
  assert.equal(shortcutFor(key('p', { ctrlKey: true }), reading), null);
  assert.equal(shortcutFor(key('p', { ctrlKey: true }), { ...startScreen, hosted: true }), null);
  assert.equal(shortcutFor(key('p'), hosted), null);
  assert.equal(shortcutFor(key('p', { ctrlKey: true }), { ...hosted, field: 'jumpInput' }), null);
});

test('F5 reloads the document inside the host; in a plain browser it stays the browser\'s', () => {
  const act = (context, mods) => shortcutFor(key('F5', mods), context)?.action ?? null;
  const hosted = { ...reading, hosted: true };
  assert.equal(act(hosted), 'reloadDocument');
  assert.equal(shortcutFor(key('F5'), hosted).prevent, true);
  assert.equal(act(reading), null);
  assert.equal(act({ ...startScreen, hosted: true }), null);
  assert.equal(act(hosted, { ctrlKey: true }), null);
  assert.equal(act(hosted, { shiftKey: true }), null);
  assert.equal(act({ docOpen: true, field: 'jumpInput', hosted: true }), null);
});

test('Alt+Left / Alt+Right step through the jumps with a document open, and keep the browser in the reader', () => {
  const act = (k, mods, ctx = reading) => {
    const hit = shortcutFor(key(k, mods), ctx);
    return hit && [hit.action, hit.prevent];
  };
  const cases = [
    ['ArrowLeft', { altKey: true }, reading, ['historyBack', true]],
    ['ArrowRight', { altKey: true }, reading, ['historyForward', true]],
    ['ArrowLeft', { altKey: true, ctrlKey: true }, reading, null],
    ['ArrowLeft', { altKey: true, shiftKey: true }, reading, null],
    ['ArrowLeft', { altKey: true }, startScreen, null],
    ['ArrowLeft', { altKey: true }, { docOpen: true, field: 'findInput' }, null],
  ];
  for (const [k, mods, ctx, want] of cases) assert.deepEqual(act(k, mods, ctx), want, `${k} ${JSON.stringify(mods)}`);
  // The page-key handler leaves them alone, so the arrows do not also turn the page.
  assert.equal(pageKeyAction(key('ArrowLeft', { altKey: true }), reading), null);
  // The browser's own back is cancelled wherever the focus is, only while a document is open.
  assert.equal(blocksBrowserHistory(key('ArrowLeft', { altKey: true }), { docOpen: true, field: 'findInput' }), true);
  assert.equal(blocksBrowserHistory(key('ArrowRight', { altKey: true }), reading), true);
  assert.equal(blocksBrowserHistory(key('ArrowLeft', { altKey: true }), startScreen), false);
  assert.equal(blocksBrowserHistory(key('ArrowLeft'), reading), false);
  assert.deepEqual([0, 1, 2, 3, 4].map(historyStepOfButton), [0, 0, 0, -1, 1]);
});

test('with no document only the start-screen shortcuts reach actions; Space and Escape do nothing', () => {
  const act = (k, mods) => shortcutFor(key(k, mods), startScreen)?.action ?? null;
  assert.equal(act('f'), 'toggleFullscreen');
  assert.equal(act('r'), 'cycleRotation');
  assert.equal(act('d'), 'toggleSpread');
  assert.equal(act('n'), 'togglePaper');
  assert.equal(act('o', { ctrlKey: true }), 'pickAndOpen');
  assert.equal(act('1', { ctrlKey: true }), 'moveToPrimaryMonitor');
  assert.equal(act('2', { ctrlKey: true }), 'moveToSecondaryMonitor');
  assert.equal(act(' '), null);
  assert.equal(act('t'), null);
  assert.equal(act('f', { ctrlKey: true }), null);
  assert.equal(act('F3'), null);
  assert.equal(act('Escape'), null);
  assert.equal(act('ArrowRight'), null);
});

test('text fields keep their keys except Enter and Escape (and in the find field F3 and Ctrl+F)', () => {
  const inField = (field, k, mods) => {
    const hit = shortcutFor(key(k, mods), { docOpen: true, field });
    return hit && [hit.action, ...hit.args, hit.prevent];
  };
  const findCases = [
    ['Enter', {}, ['findStep', 1, true]],
    ['Enter', { shiftKey: true }, ['findStep', -1, true]],
    ['F3', {}, ['findStep', 1, true]],
    ['F3', { shiftKey: true }, ['findStep', -1, true]],
    ['Escape', {}, ['closeFindBox', true]],
    ['F', { ctrlKey: true, shiftKey: true }, ['openFindBox', true]],
    // Typed letters, Space and the page keys are the field's own.
    ['f', {}, null], ['n', {}, null], [' ', {}, null], ['ArrowRight', {}, null], ['Home', {}, null],
  ];
  for (const [k, mods, want] of findCases) assert.deepEqual(inField('findInput', k, mods), want, `${k} ${JSON.stringify(mods)}`);
  assert.equal(pageKeyAction(key('ArrowRight'), { docOpen: true, field: 'findInput' }), null);
  assert.deepEqual(inField('langRequestInput', 'Enter'), ['sendLangRequest', true]);
  assert.deepEqual(inField('langRequestInput', 'Escape'), ['closeLangRequestBox', false]);
  assert.deepEqual(inField('langRequestNote', 'Escape'), ['closeLangRequestBox', false]);
  assert.equal(inField('langRequestNote', 'Enter'), null);
  assert.equal(inField('langRequestInput', 'b'), null);
  assert.deepEqual(inField('jumpInput', 'Enter'), ['jumpFromInput', false]);
  assert.deepEqual(inField('jumpInput', 'Escape'), ['closeJumpBox', false]);
  assert.equal(inField('jumpInput', 'f'), null);
  assert.equal(shortcutFor(key('Escape'), { docOpen: false, field: 'jumpInput' }).action, 'closeJumpBox');
  // The password field: Enter answers, Escape cancels, every other key (the reader's letters and
  // page keys included) is typed into the field.
  assert.deepEqual(inField('passwordInput', 'Enter'), ['submitPassword', true]);
  assert.deepEqual(inField('passwordInput', 'Escape'), ['cancelPassword', true]);
  for (const k of ['b', 'f', 'n', ' ', 'ArrowRight', 'Home']) assert.equal(inField('passwordInput', k), null, k);
  assert.equal(pageKeyAction(key('ArrowRight'), { docOpen: true, field: 'passwordInput' }), null);
  // The box open with the focus beside the field: the reader behind it still takes no key.
  const behind = { docOpen: true, field: null, passwordOpen: true };
  assert.equal(pageKeyAction(key('ArrowRight'), behind), null);
  for (const k of ['b', ' ', 'f']) assert.equal(shortcutFor(key(k), behind), null, k);
  assert.equal(shortcutFor(key('o', { ctrlKey: true }), behind), null);
  for (const docOpen of [true, false]) {
    assert.equal(shortcutFor(key('Escape'), { docOpen, field: null, passwordOpen: true }).action, 'escape', `docOpen ${docOpen}`);
  }
  // Keys an input method is composing with stay with it: the request is not sent half-typed.
  for (const composing of [{ isComposing: true }, { keyCode: 229 }]) {
    for (const k of ['Enter', 'Escape']) {
      assert.equal(shortcutFor(key(k, composing), { docOpen: true, field: 'langRequestInput' }), null, k);
    }
  }
});

test('in the overview the page keys move in the grid and never turn the page behind', () => {
  const overview = { docOpen: true, field: null, overview: true };
  const cases = [
    ['ArrowLeft', '', {}, 'left'], ['ArrowRight', '', {}, 'right'], ['ArrowUp', '', {}, 'up'],
    ['ArrowDown', '', { shiftKey: true }, 'down'], ['PageUp', '', {}, 'pageUp'], ['PageDown', '', {}, 'pageDown'],
    ['Home', '', {}, 'first'], ['End', '', {}, 'last'], ['Unidentified', 'PageDown', {}, 'pageDown'],
    ['ArrowRight', '', { ctrlKey: true }, null], ['ArrowDown', '', { altKey: true }, null], ['Enter', '', {}, null],
  ];
  for (const [k, code, mods, want] of cases) {
    const e = key(k, { code, ...mods });
    assert.equal(gridKeyAction(e, overview), want, `${k}/${code}`);
    assert.equal(pageKeyAction(e, overview), null, `${k} turns no page`);
  }
  assert.equal(gridKeyAction(key('ArrowDown'), { ...overview, field: 'findInput' }), null);
});

test('in the overview nothing is done to the page behind: no zoom, no zone, no edge hints', () => {
  const overview = { docOpen: true, field: null, overview: true };
  const act = (k, mods, context) => shortcutFor(key(k, mods), context)?.action ?? null;
  const cases = [
    // key, modifiers, while reading, in the overview
    ['u', {}, 'togglePartZoom', null], ['M', { shiftKey: true }, 'togglePartZoom', null],
    ['l', {}, 'togglePartZoom', null], ['0', { ctrlKey: true }, 'setZoom', null],
    // Space is left to the focused card, a button.
    [' ', {}, 'toggleHintOverlay', null],
    // Commands that are no change to the page on screen still act.
    ['b', {}, 'toggleBookmark', 'toggleBookmark'], ['n', {}, 'togglePaper', 'togglePaper'],
    ['t', {}, 'toggleOverview', 'toggleOverview'], ['r', {}, 'cycleRotation', 'cycleRotation'],
    ['Escape', {}, 'escape', 'escape'],
  ];
  for (const [k, mods, whileReading, inOverview] of cases) {
    assert.equal(act(k, mods, reading), whileReading, `${k} while reading`);
    assert.equal(act(k, mods, overview), inOverview, `${k} in the overview`);
  }
  const wheel = (mods, context) => wheelAction({ deltaY: -120, ctrlKey: false, ...mods }, context);
  assert.equal(wheel({ ctrlKey: true }, reading), 'zoom');
  assert.equal(wheel({ ctrlKey: true }, overview), 'block');
  assert.equal(wheel({}, overview), null, 'a plain wheel scrolls the grid');
  assert.equal(wheel({}, reading), null);
  assert.equal(wheel({ ctrlKey: true }, startScreen), null);
});

test('Escape closes the overview before a zone under it, the language box and the panels', () => {
  const under = { partZoom: 'top', langBoxOpen: true, panelOpen: true, hosted: true };
  assert.equal(escapeStep({ ...under, overviewOpen: true }), 'closeOverview');
  assert.equal(escapeStep({ ...under, overviewOpen: true, hintOpen: true }), 'closeHintOverlay');
  assert.equal(escapeStep({ ...under, overviewOpen: true, findOpen: true }), 'closeFindBox');
  assert.equal(escapeStep({ panelOpen: true, overviewOpen: true, hosted: false }), 'closeOverview');
});

test('Escape closes the first thing open, then leaves full screen or goes home', () => {
  const all = { findOpen: true, hintOpen: true, partZoom: 'top', langBoxOpen: true, panelOpen: true, hosted: true };
  assert.equal(escapeStep({ ...all, passwordOpen: true }), 'cancelPassword');
  assert.equal(escapeStep(all), 'closeFindBox');
  assert.equal(escapeStep({ ...all, findOpen: false }), 'closeHintOverlay');
  assert.equal(escapeStep({ ...all, findOpen: false, hintOpen: false }), 'clearPartZoom');
  assert.equal(escapeStep({ ...all, findOpen: false, hintOpen: false, partZoom: null }), 'closeLangRequestBox');
  assert.equal(escapeStep({ hintOpen: false, partZoom: null, langBoxOpen: false, panelOpen: true, hosted: true }), 'closePanels');
  assert.equal(escapeStep({ hosted: true }), 'hostEscape');
  assert.equal(escapeStep({ hosted: false }), 'browserEscape');
});

test('Ctrl+wheel moves the zoom one step per event within 0.5 to 4', () => {
  const steps = (n, deltaY) => {
    let z = 1;
    for (let i = 0; i < n; i++) z = wheelZoomStep(z, deltaY);
    return z;
  };
  assert.ok(Math.abs(steps(3, -120) - 1.331) < 1e-9);
  assert.ok(Math.abs(steps(1, -0.01) - 1.1) < 1e-9);
  assert.ok(steps(14, -1) < 4);
  assert.equal(steps(15, -1), 4);
  assert.ok(steps(7, 1) > 0.5);
  assert.equal(steps(8, 1), 0.5);
  assert.ok(Math.abs(wheelZoomStep(1, 0) - 1 / 1.1) < 1e-12, 'a zero delta zooms out');
});

test('top bar reveal follows the turned top edge', () => {
  assert.equal(logicalYOf(0, 500, 30, 1000), 30);
  assert.equal(logicalYOf(90, 980, 400, 1000), 20);
  assert.equal(logicalYOf(270, 20, 400, 1000), 20);
  assert.equal(topbarRevealFor(55, false), true);
  assert.equal(topbarRevealFor(56, false), null);
  assert.equal(topbarRevealFor(90, false), null);
  assert.equal(topbarRevealFor(91, false), false);
  assert.equal(topbarRevealFor(200, true), null);
});

// Turning one view forward or back, with the slide or the curl. One turn runs at a
// time; requests made meanwhile keep only the latest direction, which runs when the
// turn ends. The target is rendered before anything moves, so a turn either shows
// its whole animation or changes nothing.

import { state } from '../core/state.js';
import { els } from '../core/dom.js';
import { spreadActive, spreadStart } from '../spread/spread.js';
import {
  renderView, sizeHostTo, prerenderNeighbors, showPage, requestView, isLatestView, turnRendered, releaseOffScreen,
} from '../view/render.js';
import { showIndicator } from '../view/indicator.js';
import { saveProgress } from '../store/progress.js';
import { animateCurl, releaseCurlCopy } from './curl.js';
import { turnStyle, turnDurationMs } from './style.js';
import { turnTarget } from './target.js';
import { undressForTurn } from '../zone/dressing.js';
import { leaveZone } from '../zone/zone-state.js';
import { emit } from '../core/events.js';
import { repaintMounted, settleStageLayout } from '../view/stage.js';
import { setCurrentPage } from '../view/position.js';

// The slide's end waits this much past the transition so that its last frame has been drawn.
const SLIDE_END_SLACK_MS = 20;

const ENTER_CLASSES = ['turn-enter-next', 'turn-enter-prev'];

// The direction of one turn asked for while a turn runs (-1, 0 or 1); the latest replaces it.
let pendingTurn = 0;

/** The direction of the turn waiting for the running one to end; 0 when none waits. */
export const queuedTurn = () => pendingTurn;

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Turns one view in direction dir (+1 forward, -1 back). */
export async function turnPage(dir) {
  if (!state.pdfDoc) return;
  if (state.animating) {
    pendingTurn = dir;
    return;
  }
  const target = turnTarget(state.currentPage, dir, spreadActive(), spreadStart);
  if (target < 1 || target > state.pdfDoc.numPages) {
    showIndicator();
    return;
  }

  state.animating = true;
  const request = requestView({ turn: true });
  const doc = state.pdfDoc;
  const seqAtStart = state.renderSeq;
  const canvas = await renderTarget(target, request, doc);
  turnRendered(request);
  if (!canvas) {
    // Abandoned: the view stays as it was, and a turn queued meanwhile was aimed at a
    // view that never came, so it goes too instead of waiting for some later turn.
    state.animating = false;
    pendingTurn = 0;
    // A re-fit that left the display to this turn still wants the page shown in its layout.
    if (isLatestView(request) && state.pdfDoc === doc && state.renderSeq !== seqAtStart) {
      showPage(state.currentPage, { cause: 'refit' }).catch((err) => console.error('page display failed', err));
    }
    return;
  }

  // The text over the page stays behind while the page moves; the view shown at the end has its own.
  emit('turn-started');
  // Zone zoom is left only once the turn is certain, so an abandoned turn leaves the
  // magnified zone both shown and in force. The turn then starts from the whole page.
  undressForTurn(state.partZoomBaseCanvas);
  leaveZone();
  const oldCanvas = els.pageHost.querySelector('.page-layer.base');
  setCurrentPage(target, { cause: 'turn' });
  showIndicator();
  saveProgress();

  try {
    if (turnStyle() === 'curl' && oldCanvas) {
      await animateCurl(dir, oldCanvas, canvas);
    } else {
      await slide(dir, oldCanvas, canvas);
    }
  } catch (err) {
    console.error('page turn failed', err);
  }
  finishTurn();
}

/**
 * The turn's target rendered for the present layout, or null when the turn must give up: its
 * render failed, another document took over, or a direct display (jump, Home/End, outline
 * entry) asked for after it is the later request and wins. A re-fit that changes the layout
 * meanwhile voids the render under way, and the target is rendered again for the new layout:
 * the reader asked for that page, and the re-fit only redraws whatever the reader is on.
 */
async function renderTarget(target, request, doc) {
  for (;;) {
    const seq = state.renderSeq;
    let canvas = null;
    try {
      canvas = await renderView(target);
    } catch (err) {
      console.error('page turn render failed', err);
      return null;
    }
    if (!isLatestView(request) || state.pdfDoc !== doc) return null;
    if (canvas) return canvas;
    if (state.renderSeq === seq) return null;
  }
}

async function slide(dir, oldCanvas, canvas) {
  const host = els.pageHost;
  canvas.className = `page-layer ${dir > 0 ? 'turn-enter-next' : 'turn-enter-prev'}`;
  sizeHostTo(canvas);
  host.appendChild(canvas);
  repaintMounted(canvas);
  // Commit the start state, or the transition would begin at the end state and not run.
  void canvas.getBoundingClientRect();
  canvas.classList.add('turn-active', 'turn-to-center');
  if (oldCanvas) {
    oldCanvas.classList.remove('base');
    oldCanvas.classList.add('turn-active', dir > 0 ? 'turn-exit-next' : 'turn-exit-prev');
  }
  await delay(turnDurationMs() + SLIDE_END_SLACK_MS);
  // A direct display made meanwhile has emptied the host and mounted its own page
  // (perhaps the old canvas itself, from the cache): that page stays.
  if (oldCanvas && canvas.parentNode === host) {
    oldCanvas.remove();
    releaseCurlCopy(oldCanvas);
    releaseOffScreen(oldCanvas);
  }
  canvas.classList.remove('turn-active', 'turn-to-center', ...ENTER_CLASSES);
  canvas.classList.add('base');
}

/** Ends a turn: back to idle, ribbon and neighbours for the new view, then the queued turn. */
export function finishTurn() {
  state.animating = false;
  // The page turned from may have made the stage scroll until it left.
  settleStageLayout(els.stage);
  emit('view-shown');
  prerenderNeighbors();
  if (pendingTurn) {
    const dir = pendingTurn;
    pendingTurn = 0;
    turnPage(dir);
  }
}

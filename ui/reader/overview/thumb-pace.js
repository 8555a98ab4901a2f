// The pace of the thumbnails' drawing. The engine draws a page in steps of about 15 ms, each
// asked for through the task's onContinue and run at the next animation frame. While the grid
// scrolls the steps wait here, so every frame goes to moving the grid (a scrolled frame costs
// the page some 25 ms of painting, bench/README.md); once it rests they all go on at once.

// A scroll this recent counts as scrolling (Page Down held repeats every 30–50 ms).
export const SCROLL_QUIET_MS = 180;

let lastScroll = -Infinity;
const waiting = [];
let frame = 0;

const now = () => performance.now();
export const isScrolling = () => now() - lastScroll < SCROLL_QUIET_MS;

/** The grid scrolled: the drawing's steps wait for a moment. */
export function noteScroll() {
  lastScroll = now();
}

function nextFrame() {
  frame = 0;
  if (!isScrolling()) for (const step of waiting.splice(0)) step();
  if (waiting.length) frame = requestAnimationFrame(nextFrame);
}

/** Makes the render `task`'s steps keep the pace above. */
export function paceTask(task) {
  task.onContinue = (step) => {
    if (!isScrolling() && waiting.length === 0) {
      step();
      return;
    }
    waiting.push(step);
    frame ||= requestAnimationFrame(nextFrame);
  };
}

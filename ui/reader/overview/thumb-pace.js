// The pace of the thumbnails' drawing. The engine draws a page in steps of about 15 ms, each
// asked for through the task's onContinue and run at the next animation frame; three drawings
// at once would take some 45 ms of every frame. While the grid scrolls the steps wait their
// turn here, one a frame for all drawings together, so the frames keep coming; at rest every
// step goes on at once.

// A scroll this recent counts as scrolling (Page Down held repeats every 30–50 ms).
export const SCROLL_QUIET_MS = 180;

let lastScroll = -Infinity;
const waiting = [];
let frame = 0;

const now = () => performance.now();
export const isScrolling = () => now() - lastScroll < SCROLL_QUIET_MS;

/** The grid scrolled: the drawing's steps go one a frame for a moment. */
export function noteScroll() {
  lastScroll = now();
}

function nextFrame() {
  frame = 0;
  if (isScrolling()) waiting.shift()?.();
  else for (const step of waiting.splice(0)) step();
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

// Where a render draws pictures: the device-space rectangles of the image XObjects the engine
// paints onto the page (photos, scans), so night paper can keep their colours while it
// recolours the rest. Image masks are ink (a stencil filled with the fill colour) and are not
// counted; nor are the engine's own composites (transparency groups, soft masks, tiling
// patterns), which are drawn with other calls or on canvases that never reach the page as such.
//
// The engine has no public hook for this, so its drawing object (reached through the render
// task once its graphics are ready) is marked, and the two methods that paint image XObjects
// are wrapped once on its prototype; unmarked renders (thumbnails, pattern tiles) pass straight
// through. Should the engine's inner names change, nothing is recorded and night paper
// recolours pictures like everything else.

const MARK = Symbol('imageAreas');
let wrappedProto = null;

/**
 * The offset from the canvas the engine now draws on to the page's own top-level canvas, or
 * null when the drawing cannot reach the page as it is (a soft mask's source).
 */
function offsetToTop(gfx, top) {
  // A soft mask in force draws on a scratch canvas of the same size and transform.
  let ctx = gfx.suspendedCtx ?? gfx.ctx;
  let dx = 0;
  let dy = 0;
  for (let i = gfx.groupStack.length - 1; i >= 0 && ctx !== top; i -= 1) {
    const parent = gfx.groupStack[i];
    // A group without its own canvas draws straight on its parent.
    if (!parent) continue;
    if (gfx.smaskStack.some((s) => s.context === ctx)) return null;
    // While a group draws on its canvas, the parent's transform is the translation of that
    // canvas on the parent's.
    const m = parent.getTransform();
    dx += m.e;
    dy += m.f;
    ctx = parent;
  }
  return ctx === top ? { dx, dy } : null;
}

/** Records the unit square of image space under `matrix` (clipped to the clip's box), on the page. */
function record(gfx, matrix) {
  const mark = gfx[MARK];
  if (!mark || !gfx.contentVisible) return;
  const offset = offsetToTop(gfx, mark.top);
  if (!offset) return;
  let xs = [matrix.e, matrix.a + matrix.e, matrix.c + matrix.e, matrix.a + matrix.c + matrix.e];
  let ys = [matrix.f, matrix.b + matrix.f, matrix.d + matrix.f, matrix.b + matrix.d + matrix.f];
  // The engine puts an upright (or quarter-turned) picture on whole pixels, rounding its corners.
  if ((matrix.b === 0 && matrix.c === 0) || (matrix.a === 0 && matrix.d === 0)) {
    xs = xs.map(Math.round);
    ys = ys.map(Math.round);
  }
  const clip = gfx.current?.clipBox ?? [-Infinity, -Infinity, Infinity, Infinity];
  const x0 = Math.max(Math.min(...xs), clip[0]) + offset.dx;
  const y0 = Math.max(Math.min(...ys), clip[1]) + offset.dy;
  const x1 = Math.min(Math.max(...xs), clip[2]) + offset.dx;
  const y1 = Math.min(Math.max(...ys), clip[3]) + offset.dy;
  if (x1 > x0 && y1 > y0) mark.areas.push({ x0, y0, x1, y1 });
}

function wrapPrototype(proto) {
  if (wrappedProto === proto) return;
  const single = proto.paintInlineImageXObject;
  const group = proto.paintInlineImageXObjectGroup;
  if (typeof single !== 'function' || typeof group !== 'function') return;
  wrappedProto = proto;
  // Image space is the unit square under the transform in force.
  proto.paintInlineImageXObject = function paintRecorded(...args) {
    if (this[MARK]) record(this, this.ctx.getTransform());
    return single.apply(this, args);
  };
  // One picture at many places: each entry's matrix over the transform in force.
  proto.paintInlineImageXObjectGroup = function paintGroupRecorded(opIdx, imgData, map, ...rest) {
    if (this[MARK]) {
      const base = this.ctx.getTransform();
      for (const entry of map ?? []) record(this, base.multiply(new DOMMatrix(entry.transform)));
    }
    return group.call(this, opIdx, imgData, map, ...rest);
  };
}

/**
 * Starts recording where `task` (a render task just made) draws pictures; answers the list the
 * rectangles land in, in the render canvas's pixels, complete when the task's promise resolves.
 */
export function trackImageAreas(task) {
  const areas = [];
  const previous = task.onContinue;
  // The engine's drawing object exists from the first continuation on, before any operation runs.
  task.onContinue = (next) => {
    const gfx = task._internalRenderTask?.gfx;
    if (gfx && !gfx[MARK]) {
      wrapPrototype(Object.getPrototypeOf(gfx));
      // The canvas drawn on now is the top one: the page's, or the engine's full-page layer for
      // a page with transparency, which is laid on the page unmoved at the end.
      gfx[MARK] = { areas, top: gfx.ctx };
    }
    if (previous) previous(next);
    else next();
  };
  return areas;
}

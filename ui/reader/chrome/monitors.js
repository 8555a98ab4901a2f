// Display descriptors as the shell reports them ({ position, size, workArea }, physical
// pixels) and the choice of the secondary display. No DOM, no shell: node tests it directly.

/** How far inside a display's top-left corner a moved window is put, in physical pixels. */
export const MONITOR_ANCHOR_OFFSET = 20;

/** "x,y,width,height" of the whole display, or null for a missing descriptor. */
export function monitorKey(m) {
  if (!m) return null;
  const { x, y } = m.position ?? {};
  const { width, height } = m.size ?? {};
  return [x, y, width, height].join(',');
}

/** Same display exactly when the identities are equal; a missing descriptor equals nothing. */
export function isSameMonitor(a, b) {
  if (!a || !b) return false;
  return monitorKey(a) === monitorKey(b);
}

// The work area when the shell reports one, else the whole display.
function usableRect(m) {
  return m?.workArea?.size ? m.workArea : m;
}

/** Width × height of the work area (or the display); 0 when no size is known. */
export function monitorWorkAreaPixels(m) {
  const size = usableRect(m)?.size;
  const area = Number(size?.width) * Number(size?.height);
  return Number.isFinite(area) && area > 0 ? area : 0;
}

/** The work area's (or display's) top-left corner, 20 physical pixels right and down. */
export function monitorAnchorPhysical(monitor) {
  const pos = usableRect(monitor)?.position ?? monitor?.position ?? {};
  return {
    x: (Number(pos.x) || 0) + MONITOR_ANCHOR_OFFSET,
    y: (Number(pos.y) || 0) + MONITOR_ANCHOR_OFFSET,
  };
}

/**
 * The secondary display: among those that are not the primary, the largest work area,
 * the first listed on a tie; null when there is no other display. With no primary,
 * every display counts as other.
 */
export function pickSecondaryMonitor(monitors, primary) {
  let best = null;
  let bestArea = -1;
  for (const m of monitors ?? []) {
    if (!m || isSameMonitor(m, primary)) continue;
    const area = monitorWorkAreaPixels(m);
    if (area > bestArea) {
      best = m;
      bestArea = area;
    }
  }
  return best;
}

/** A window position in physical pixels, as the shell's set-position operation takes it. */
export function makePhysicalPosition(x, y) {
  return { x: Math.round(x), y: Math.round(y) };
}

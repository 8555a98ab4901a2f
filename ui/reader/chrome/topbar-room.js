// The top bar's own height, as the style variable --topbar-height on the document root. The bar
// wraps its buttons onto further rows in most languages at the default window width and on any
// narrow window, so the layers that must stay clear of it (the start screen's first line, the
// toast while the bar is in view) read its real height instead of assuming one row.

/** Keeps --topbar-height equal to the bar's layout height (unaffected by the portrait turn). */
export function watchTopbarHeight(bar = document.getElementById('topbar'), root = document.documentElement) {
  if (!bar || typeof ResizeObserver !== 'function') return;
  const publish = (height) => root.style.setProperty('--topbar-height', `${Math.ceil(height)}px`);
  new ResizeObserver((entries) => {
    const box = entries[entries.length - 1].borderBoxSize?.[0];
    publish(box ? box.blockSize : bar.offsetHeight);
  }).observe(bar);
  publish(bar.offsetHeight);
}

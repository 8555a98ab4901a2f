// The long manual opened in the real reader on a throw-away desktop, full screen: where the
// overview's benches start.
import { waitFor as waitUpTo } from '../tests/app/harness.mjs';
import { launchDriven } from '../tests/app/page-driver.mjs';
import { ensureLongManual } from './fixtures.mjs';

// A loaded 2-core machine takes minutes to generate and open the manual.
export const waitFor = (probe, options) => waitUpTo(probe, { timeout: 120000, ...options });

/**
 * Opens the `pages`-page manual and answers { app, win, evaluate } once it is on screen; `bin`
 * runs another build's page driver.
 */
export async function openLongManual(desk, pages, { bin } = {}) {
  const file = await ensureLongManual({ pages });
  const app = launchDriven(desk, [file], bin ? { bin } : {});
  const win = await desk.waitForWindow();
  await app.waitForConsole(/CONSOLE \w+ leafmere: boot done/);
  const evaluate = (body, options) => app.evaluate(body, options);
  await waitFor(() => evaluate(`return document.getElementById('pageIndicator').textContent.includes('/ ${pages}');`), { what: 'the manual open' });
  await waitFor(async () => (await desk.windowGeometry(win)).width === 1920, { what: 'full screen' });
  return { app, win, evaluate };
}

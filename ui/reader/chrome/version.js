import { $ } from '../core/dom.js';
import { IS_HOSTED, host } from '../core/env.js';

/** The application version from the host, or null (always null in a plain browser). */
export async function resolveAppVersion() {
  if (!IS_HOSTED || typeof host.app?.getVersion !== 'function') return null;
  try {
    const version = await host.app.getVersion();
    return version ? String(version) : null;
  } catch (err) {
    console.warn('getVersion failed', err);
    return null;
  }
}

/** Fills the version label; without a label or a version it stays hidden. */
export async function showAppVersion() {
  const label = $('appVersion');
  if (!label) return;
  const version = await resolveAppVersion();
  if (!version) return;
  label.textContent = `v${version}`;
  label.title = `leafmere ${version}`;
  label.hidden = false;
}

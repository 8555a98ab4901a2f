// The support link: the tip page opens in the user's browser, never inside the reader.

import { $ } from '../core/dom.js';
import { IS_HOSTED, host } from '../core/env.js';
import { SUPPORT_URL } from '../../addresses.js';

/** Opens the tip page: through the host's URL opener, else in a new browser window. */
export async function openSupportUrl() {
  if (IS_HOSTED && typeof host.opener?.openUrl === 'function') {
    try {
      await host.opener.openUrl(SUPPORT_URL);
      return;
    } catch (err) {
      console.error('open support url failed', err);
    }
  }
  window.open(SUPPORT_URL, '_blank', 'noopener,noreferrer');
}

/** Boot step: the support buttons of the top bar and the start screen. */
export function setupSupport() {
  for (const id of ['btnSupport', 'btnSupportStart']) {
    $(id)?.addEventListener('click', () => {
      openSupportUrl().catch((err) => console.error('open support url failed', err));
    });
  }
}

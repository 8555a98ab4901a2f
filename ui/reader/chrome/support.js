// The support link: the tip page opens in the user's browser, never inside the reader.

import { $ } from '../core/dom.js';
import { SUPPORT_URL } from '../../addresses.js';
import { openOutward } from './outward.js';

/** Opens the tip page outside the reader; when the host cannot, in a new browser window. */
export async function openSupportUrl() {
  try {
    await openOutward(SUPPORT_URL);
  } catch (err) {
    console.error('open support url failed', err);
    window.open(SUPPORT_URL, '_blank', 'noopener,noreferrer');
  }
}

/** Boot step: the support buttons of the top bar and the start screen. */
export function setupSupport() {
  for (const id of ['btnSupport', 'btnSupportStart']) {
    $(id)?.addEventListener('click', () => {
      openSupportUrl().catch((err) => console.error('open support url failed', err));
    });
  }
}

// Handing an address to the user's own programs: through the host's URL opener inside the
// reader, in a new browser window without opener in a plain browser. A refusal or failure of the
// host's opener reaches the caller, which decides what the user is told.

import { IS_HOSTED, host } from '../core/env.js';

/** Opens `url` outside the reader. */
export async function openOutward(url) {
  if (IS_HOSTED && typeof host.opener?.openUrl === 'function') {
    await host.opener.openUrl(url);
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}

// The page's one store, created with its defaults when the module loads.
// Inside the host it lives in the host's data file; in a plain browser in
// local storage. The legacy keys are in the page's local storage either way.

import { IS_HOSTED, host, invoke } from '../core/env.js';
import { createStore } from './core.js';
import { hostBackend, legacySource, localStorageBackend } from './backend.js';
import { attachFlushTriggers } from './triggers.js';
import { showToast } from '../core/toast.js';
import { t } from '../../i18n.js';

export const store = createStore({
  backend: IS_HOSTED ? hostBackend(invoke) : localStorageBackend(),
  legacy: legacySource(),
  notices: {
    failed: (reason) => showToast(t('saveFailed', { reason })),
    recovered: () => showToast(t('saveRecovered')),
  },
});

/** Attaches the store's flush triggers; the entry module calls this once at load. */
export function attachStoreFlushTriggers() {
  attachFlushTriggers(store, {
    win: globalThis.window,
    doc: globalThis.document,
    bridge: IS_HOSTED ? host : null,
    closeNotice: (reason) => t('closeUnsaved', { reason }),
  });
}

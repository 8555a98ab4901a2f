// The listeners that start an opening: the two Open buttons and the page's file chooser.

import { els, $ } from '../core/dom.js';
import { pickAndOpen, openFile } from './open.js';

/** Attaches the Open buttons and the file chooser; the entry module calls it once at load. */
export function attachOpenListeners() {
  for (const id of ['btnOpen', 'btnStartOpen']) {
    $(id)?.addEventListener('click', () => {
      pickAndOpen().catch((err) => console.error('open failed', err));
    });
  }
  const input = els.fileInput;
  input?.addEventListener('change', () => {
    const file = input.files?.[0];
    if (!file) return;
    openFile(file).catch((err) => console.error('open file failed', err));
    // Cleared at once, so choosing the same file again is a change and opens it again.
    input.value = '';
  });
}

// Pieces shared by the outline and bookmark lists.

import { t } from '../../i18n.js';

/** The one line an empty list shows. Catalogue texts are our own, so they may carry markup. */
export function emptyListLine(key) {
  const line = document.createElement('div');
  line.className = 'outline-empty';
  line.innerHTML = t(key);
  return line;
}

/** A list entry button with its text. */
export function listButton(className, text) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = className;
  button.textContent = text;
  return button;
}

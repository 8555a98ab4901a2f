// The password box: asks for the password of a locked document on behalf of one opening. The
// typed text goes to that opening's engine request and is wiped from the field at once; the box
// keeps nothing. Enter and Escape in the field come through the key map (input/key-map.js).

import { els, $ } from '../core/dom.js';
import { t } from '../../i18n.js';

// The opening the box asks for now: { name, wrong, resolve (while an answer is awaited),
// cancelled }.
let current = null;
let wired = false;

const box = () => els.passwordBox ?? $('passwordBox');
const field = () => els.passwordInput ?? $('passwordInput');

/** True while the box is on screen. */
export function isPasswordBoxOpen() {
  const el = box();
  return Boolean(el) && !el.classList.contains('closed');
}

// A file name reads in its own direction inside a right-to-left sentence.
const isolated = (name) => `\u2068${name}\u2069`;

function showTexts() {
  if (!current) return;
  const title = $('passwordTitle');
  if (title) title.textContent = t('passwordTitle', { name: isolated(current.name) });
  const message = $('passwordMessage');
  if (message) message.textContent = current.wrong ? t('passwordWrong') : '';
}

function wipeField() {
  const input = field();
  if (input) input.value = '';
}

function wire() {
  if (wired) return;
  wired = true;
  $('passwordOk')?.addEventListener('click', submitPassword);
  $('passwordCancel')?.addEventListener('click', cancelPassword);
  // The box is modal and asks for one thing: a click beside the panel gives the field its focus
  // back instead of sending keys to the reader behind it.
  box()?.addEventListener('mousedown', (e) => {
    if (e.target === box()) {
      e.preventDefault();
      field()?.focus();
    }
  });
  // The reader behind gives its stage the focus after every display (a re-fit when the window
  // goes full screen, a render of the document still on screen): while the box asks, the focus
  // stays inside it, or typing would go to the reader half way through the password.
  document.addEventListener('focusin', (e) => {
    if (isPasswordBoxOpen() && !box()?.contains(e.target)) field()?.focus({ preventScroll: true });
  });
}

function open() {
  wire();
  const el = box();
  showTexts();
  wipeField();
  const wasClosed = Boolean(el?.classList.contains('closed'));
  el?.classList.remove('closed');
  field()?.focus();
  // A marker for whoever watches the console (the app tests); never with anything typed.
  if (wasClosed) console.info('leafmere: password asked');
}

function close() {
  const el = box();
  wipeField();
  const message = $('passwordMessage');
  if (message) message.textContent = '';
  el?.classList.add('closed');
  // A hidden field that kept the focus would take the reader's keys.
  if (el?.contains(document.activeElement)) document.activeElement.blur();
}

/**
 * The asker of one opening. `ask(wrong)` shows the box for the document `name` (with the
 * wrong-password line when `wrong`) and answers the typed password, or null for Cancel.
 * `end()` takes the box away once the opening no longer needs it. A newer opening that asks
 * takes the box over, and the older one's question is answered with Cancel.
 */
export function passwordAsker(name) {
  const session = { name, wrong: false, resolve: null, cancelled: false };
  return {
    ask(wrong) {
      if (session.cancelled) return Promise.resolve(null);
      if (current && current !== session) answer(current, null);
      current = session;
      session.wrong = wrong;
      open();
      return new Promise((resolve) => { session.resolve = resolve; });
    },
    end() {
      if (session.resolve) answer(session, null);
      if (current === session) {
        current = null;
        close();
      }
    },
    /** The user gave up (or a newer opening took the box): nothing may open for this one. */
    get cancelled() { return session.cancelled; },
  };
}

function answer(session, value) {
  const { resolve } = session;
  session.resolve = null;
  if (value === null) session.cancelled = true;
  resolve?.(value);
}

/** OK or Enter: the typed text goes to the engine and leaves the field. */
export function submitPassword() {
  if (!current?.resolve) return;
  const input = field();
  const value = input?.value ?? '';
  // An empty field is no answer: the engine would only ask again.
  if (value === '') {
    input?.focus();
    return;
  }
  wipeField();
  // The box stays up while the engine checks; a wrong answer asks again in it.
  answer(current, value);
}

/** Cancel or Escape: nothing opens and the box goes. */
export function cancelPassword() {
  if (!current) return;
  const session = current;
  // While the engine checks an answer there is no question to answer: the next one is refused.
  if (session.resolve) answer(session, null);
  else session.cancelled = true;
  current = null;
  close();
}

/** After a change of language: the heading names the document in the new language. */
export function refreshPasswordBox() {
  showTexts();
}

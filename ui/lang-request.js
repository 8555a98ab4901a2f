// The language request: the message a user sends to ask for a language we do not offer, its
// mail address, and the steps of sending it. Needs nothing of the reader: the dialog hands in
// its fields and its callbacks, the browser objects are taken from globalThis unless given.
import { LANG_REQUEST_MAIL, PRODUCT_DOMAIN } from './addresses.js';

/** Version named in the request's "App version" line; kept apart from the host's version. */
export const APP_VERSION = '2.6.0';

const trimmed = (text) => String(text ?? '').trim();

/** The request as plain text: four lines, five with a note, joined by line feeds. */
export function buildLangRequestMessage(language, note, uiLocale) {
  const lines = [
    `[Leafmere / ${PRODUCT_DOMAIN} — language request]`,
    `Desired language: ${trimmed(language)}`,
    `Current UI: ${uiLocale}`,
    `App version: ${APP_VERSION}`,
  ];
  const extra = trimmed(note);
  if (extra) lines.push(`Note: ${extra}`);
  return lines.join('\n');
}

/**
 * The mailto address (RFC 6068) carrying subject and body. encodeURIComponent leaves only
 * letters, digits and - _ . ! ~ * ' ( ) as they are: a space becomes %20, a line feed %0A.
 */
export function langRequestMailto(subject, body, mail = LANG_REQUEST_MAIL) {
  return `mailto:${mail}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`;
}

async function copyText(clipboard, text) {
  try {
    await clipboard?.writeText(text);
  } catch {
    // Without clipboard permission the mail program still gets the whole message.
  }
}

// Navigating the page to a mailto address hands it to the system's mail program; inside the
// host the navigation policy passes it on and the interface stays where it is.
function navigateTo(url) {
  globalThis.location.href = url;
}

/**
 * Sends one request. `mailSubject` is the subject text, or a function of the trimmed language
 * that answers it. Resolves to false (after onEmpty) when the language is blank, else to true
 * once the record is persisted, the clipboard written and the mail address handed over.
 */
export async function submitLangRequest({
  language,
  note,
  uiLocale,
  mailSubject,
  onEmpty,
  onDone,
  persist,
  clipboard = globalThis.navigator?.clipboard,
  navigate = navigateTo,
  now = Date.now,
}) {
  const lang = trimmed(language);
  if (!lang) {
    onEmpty?.();
    return false;
  }
  const noteText = trimmed(note);
  const message = buildLangRequestMessage(lang, noteText, uiLocale);
  // Kept before anything leaves the reader.
  persist?.({ lang, note: noteText, ui: uiLocale, ts: now() });
  await copyText(clipboard, message);
  const subject = typeof mailSubject === 'function' ? mailSubject(lang) : String(mailSubject ?? '');
  navigate(langRequestMailto(subject, message));
  onDone?.();
  return true;
}

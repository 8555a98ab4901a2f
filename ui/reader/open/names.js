// Pure rules of opening: file names, sizes as the user reads them, the dialog's answer and the
// test for a PDF file object. No DOM, so node tests them directly.

const MIB = 1048576;

/** The file name of a path: the text after the last "/" or "\"; "document.pdf" when empty. */
export function fileNameOf(path) {
  const name = String(path).slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  return name || 'document.pdf';
}

/** A size in whole MiB, to the nearest, halves upwards (what the messages call MB). */
export function sizeInMiB(sizeBytes) {
  return Math.round(sizeBytes / MIB);
}

/**
 * The chosen path from the file dialog's answer: a text is the path, an object gives its
 * `path`, a list gives its first element. Null when the user cancelled (or nothing usable came).
 */
export function dialogAnswerPath(answer) {
  const first = Array.isArray(answer) ? answer[0] : answer;
  const path = typeof first === 'string' ? first : first?.path;
  return typeof path === 'string' && path !== '' ? path : null;
}

/** A file object counts as a PDF by its name (".pdf" in any case) or by its type. */
export function looksLikePdfFile(file) {
  return /\.pdf$/i.test(file?.name ?? '') || file?.type === 'application/pdf';
}

/** The notice shown while a large file is read: "<name> · <n> MB…". */
export function longReadNotice(name, sizeBytes) {
  return `${name} · ${sizeInMiB(sizeBytes)} MB…`;
}

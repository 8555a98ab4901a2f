// Pure rules of drops inside the host: which paths a drop event carries and which one opens.

/**
 * The dropped paths of the shell's drop payload: a list is taken whole, an object gives its
 * `paths` list, anything else carries none. Entries that are not non-empty texts are skipped.
 */
export function droppedPaths(payload) {
  const list = Array.isArray(payload) ? payload : payload?.paths;
  if (!Array.isArray(list)) return [];
  return list.filter((path) => typeof path === 'string' && path !== '');
}

/** The first path, in drop order, that names a PDF (".pdf" in any letter case), or null. */
export function firstPdfPath(paths) {
  return paths.find((path) => /\.pdf$/i.test(path)) ?? null;
}

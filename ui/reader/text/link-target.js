// What a link annotation of the document leads to, decided from its plain fields, so node checks
// it: a place in the document, one of the standard page actions, an address the user's own
// program may open (the web, mail, telephone), or nothing the reader will follow.

const OUTWARD_PROTOCOLS = new Set(['http:', 'https:', 'mailto:', 'tel:']);
const PAGE_ACTIONS = new Set(['NextPage', 'PrevPage', 'FirstPage', 'LastPage']);

/** Whether `url` is an address handed to the user's programs. */
export function isOutwardUrl(url) {
  try {
    return OUTWARD_PROTOCOLS.has(new URL(url).protocol);
  } catch {
    return false;
  }
}

/**
 * { kind: 'dest', dest } | { kind: 'action', action } | { kind: 'url', url } | { kind: 'refused' }
 * for a link annotation as the engine reports it (null for an annotation that is no link).
 */
export function linkTarget(annotation) {
  if (annotation?.subtype !== 'Link') return null;
  if (annotation.dest != null) return { kind: 'dest', dest: annotation.dest };
  if (PAGE_ACTIONS.has(annotation.action)) return { kind: 'action', action: annotation.action };
  // The engine fills `url` only for an absolute address it considers valid; `unsafeUrl` is the raw text.
  const url = annotation.url ?? annotation.unsafeUrl;
  if (typeof url === 'string' && url !== '') return isOutwardUrl(url) ? { kind: 'url', url } : { kind: 'refused', url };
  if (annotation.action || annotation.attachment || annotation.newWindow !== undefined) return { kind: 'refused' };
  return null;
}

/** A link rectangle in the page's unrotated viewport, as fractions of its width and height. */
export function linkBox(viewportRect, width, height) {
  const [x1, y1, x2, y2] = viewportRect;
  return {
    left: Math.min(x1, x2) / width,
    top: Math.min(y1, y2) / height,
    width: Math.abs(x2 - x1) / width,
    height: Math.abs(y2 - y1) / height,
  };
}

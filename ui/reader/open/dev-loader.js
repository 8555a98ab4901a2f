import { openData } from './open.js';

/** The document name the loader gives a `file` parameter: the text after its last "/". */
export function devFileName(param) {
  return param.slice(param.lastIndexOf('/') + 1);
}

/**
 * Development loader: with ?file=<address> in the page's address, fetches that address
 * (relative to the page) and opens its bytes. Works in both environments. Any failure is
 * logged and shows nothing; an error status counts as a failure rather than bytes to parse.
 */
export async function autoloadFromQuery(pageUrl = globalThis.location?.href) {
  const param = pageUrl ? new URL(pageUrl).searchParams.get('file') : null;
  if (!param) return;
  try {
    const response = await fetch(new URL(param, pageUrl));
    if (!response.ok) throw new Error(`fetch ${param} failed: ${response.status}`);
    const bytes = new Uint8Array(await response.arrayBuffer());
    await openData(bytes, devFileName(param), bytes.byteLength);
  } catch (err) {
    console.error('autoload failed', err);
  }
}

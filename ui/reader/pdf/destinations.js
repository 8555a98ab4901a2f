// Where a place in a document leads: the one resolution of a destination, for outline entries
// and for links alike. A destination is an explicit one (an array whose first item is the
// page's reference) or the name of one in the document's table of named destinations.

/** The 1-based page `dest` of `doc` leads to, or null (none, a bad or unknown destination). */
export async function destinationPage(doc, dest) {
  try {
    const explicit = typeof dest === 'string' ? await doc.getDestination(dest) : dest;
    if (!Array.isArray(explicit) || explicit[0] == null) return null;
    return (await doc.getPageIndex(explicit[0])) + 1;
  } catch {
    return null;
  }
}

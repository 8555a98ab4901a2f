// Reading the jump box's number. Pure, so node can check it.

/**
 * What Enter in the jump field leads to: { page } to show, { outOfRange: true } for
 * the out-of-range toast, or {} to close silently (an empty field). The value is read
 * as a decimal integer from its start, so "7.9" is page 7.
 */
export function jumpTarget(value, numPages) {
  const text = String(value ?? '').trim();
  if (text === '') return {};
  const n = Number.parseInt(text, 10);
  if (Number.isInteger(n) && numPages > 0 && n >= 1 && n <= numPages) return { page: n };
  return { outOfRange: true };
}

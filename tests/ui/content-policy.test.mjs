// The page's content policy is written twice: the host's response header and the meta element
// that keeps it in a plain browser. They must say the same (the meta cannot carry
// frame-ancestors), and the one outside address the interface asks, the geo lookup, must be
// allowed by both or the start language silently falls back to English.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { GEO_TRACE_URL } from '../../ui/addresses.js';

const read = (path) => readFileSync(new URL(`../../${path}`, import.meta.url), 'utf8');

function directives(policy) {
  return new Map(policy.split(';').map((d) => d.trim()).filter(Boolean).map((d) => {
    const [name, ...sources] = d.split(/\s+/);
    return [name, sources];
  }));
}

const header = directives(
  [.../kContentPolicy\[\] =([^;]*(?:;[^;]*)*?);\n/.exec(read('host/shell/content_policy.h'))[1].matchAll(/"([^"]*)"/g)]
    .map((m) => m[1]).join(''),
);
const meta = directives(/http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(read('ui/index.html'))[1]);

test('the meta policy is the header without frame-ancestors', () => {
  assert.deepEqual(header.get('frame-ancestors'), ["'none'"]);
  const withoutAncestors = new Map([...header].filter(([name]) => name !== 'frame-ancestors'));
  assert.deepEqual(meta, withoutAncestors);
});

test('both allow the geo lookup and nothing else outside', () => {
  for (const policy of [header, meta]) {
    assert.deepEqual(policy.get('connect-src'), ["'self'", 'asset:', GEO_TRACE_URL]);
    assert.deepEqual(policy.get('default-src'), ["'none'"]);
    for (const closed of ['frame-src', 'object-src', 'base-uri', 'form-action']) assert.deepEqual(policy.get(closed), ["'none'"], closed);
  }
});

// The desktop's fonts draw every language of the interface: a character that no installed font
// has shows in the window as an empty box. The web view picks a font per character from
// fontconfig, so every character of every message table needs some installed font, not one font
// for all. ./run.sh and ./test.sh install the fonts a plain Debian lacks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { runTool, REPO } from './harness.mjs';

const LOCALES = join(REPO, 'ui', 'locales');

/** Every code point that some installed font has, from fontconfig's charset ranges ("20-7e a0"). */
async function coveredCodePoints() {
  const { code, stdout, stderr } = await runTool('fc-list', ['--format', '%{charset}\n']);
  assert.equal(code, 0, stderr);
  const ranges = [];
  for (const token of stdout.split(/\s+/)) {
    if (!token) continue;
    const [from, to = from] = token.split('-').map((hex) => Number.parseInt(hex, 16));
    ranges.push([from, to]);
  }
  return (cp) => ranges.some(([from, to]) => cp >= from && cp <= to);
}

/** The characters a message table's texts draw (markup and spaces aside). */
function drawnCharacters(table) {
  const chars = new Set();
  for (const text of Object.values(table)) {
    for (const ch of String(text).replace(/<[^>]*>/g, '')) {
      if (!/[\s\p{Cf}]/u.test(ch)) chars.add(ch);
    }
  }
  return chars;
}

test('every language of the interface has fonts for all its characters', async () => {
  const covered = await coveredCodePoints();
  const missing = {};
  const texts = Object.fromEntries(readdirSync(LOCALES).filter((f) => f.endsWith('.json'))
    .map((file) => [file, JSON.parse(readFileSync(join(LOCALES, file), 'utf8'))]));
  // The page's fixed texts too: the key caps, and the Chinese texts written into the markup.
  const page = readFileSync(join(REPO, 'ui', 'index.html'), 'utf8').replace(/<!--[\s\S]*?-->/g, '');
  texts['index.html'] = { page };
  for (const [file, table] of Object.entries(texts)) {
    const lacking = [...drawnCharacters(table)].filter((ch) => !covered(ch.codePointAt(0)));
    if (lacking.length) missing[file] = `${lacking.length} characters, e.g. ${lacking.slice(0, 8).join(' ')}`;
  }
  assert.deepEqual(missing, {}, 'characters without any installed font (shown as empty boxes)');
});

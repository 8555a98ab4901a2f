// The interface's modules import one another without a cycle: a module in a cycle may run
// before a module it imports has finished loading, and then sees its bindings uninitialised.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const UI = resolve(dirname(fileURLToPath(import.meta.url)), '../../ui');

/** Every .js module under ui/, the engine copied in by the build left out. */
function modules(dir = UI) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'vendor' ? [] : modules(path);
    return entry.name.endsWith('.js') ? [path] : [];
  });
}

// Static imports and re-exports (`import … from '…'`, `import '…'`, `export … from '…'`) and
// dynamic imports of a literal specifier. Comments are dropped first, so prose that quotes an
// import is not read as one.
const SPECIFIERS = [
  /\bimport\s+(?:[\w*{}\s,$]+\s+from\s+)?['"]([^'"]+)['"]/g,
  /\bexport\s+(?:\*(?:\s+as\s+\w+)?|\{[^}]*\})\s+from\s+['"]([^'"]+)['"]/g,
  /\bimport\s*\(\s*['"`]([^'"`$]+)['"`]\s*\)/g,
];

/** The ui/ modules `source` (at `file`) imports; addresses outside ui/ are not followed. */
export function importsOf(source, file) {
  const code = source.replace(/\/\*[\s\S]*?\*\//g, '').replace(/(^|[^:\\'"`])\/\/.*$/gm, '$1');
  const found = new Set();
  for (const pattern of SPECIFIERS) {
    for (const [, specifier] of code.matchAll(pattern)) {
      if (specifier.startsWith('.')) found.add(resolve(dirname(file), specifier));
    }
  }
  return [...found].filter((path) => path.startsWith(UI) && !path.includes(`${UI}/vendor/`));
}

/** The first cycle found in `graph` (Map of module → imports), as a closed path, or null. */
export function findCycle(graph) {
  const DONE = 2;
  const mark = new Map();
  const path = [];
  const visit = (node) => {
    mark.set(node, 1);
    path.push(node);
    for (const next of graph.get(node) ?? []) {
      if (mark.get(next) === 1) return [...path.slice(path.indexOf(next)), next];
      if (!mark.has(next)) {
        const cycle = visit(next);
        if (cycle) return cycle;
      }
    }
    path.pop();
    mark.set(node, DONE);
    return null;
  };
  for (const node of graph.keys()) {
    if (mark.has(node)) continue;
    const cycle = visit(node);
    if (cycle) return cycle;
  }
  return null;
}

test('the cycle finder names a cycle, also through a re-export and a dynamic import', () => {
  const file = join(UI, 'reader', 'a.js');
  assert.deepEqual(importsOf(`export { x } from './b.js';\nconst m = import('./c.js');\n// import './d.js'`, file),
    [join(UI, 'reader', 'b.js'), join(UI, 'reader', 'c.js')]);
  const graph = new Map([['a', ['b']], ['b', ['c']], ['c', ['b']], ['d', []]]);
  assert.deepEqual(findCycle(graph), ['b', 'c', 'b']);
  assert.equal(findCycle(new Map([['a', ['b']], ['b', []]])), null);
});

test('no import cycle among the interface modules', () => {
  const files = modules();
  assert.ok(files.length > 40, `only ${files.length} modules found under ${UI}`);
  const graph = new Map(files.map((file) => [file, importsOf(readFileSync(file, 'utf8'), file)]));
  for (const [file, imports] of graph) {
    for (const target of imports) assert.ok(graph.has(target), `${relative(UI, file)} imports ${relative(UI, target)}, which does not exist`);
  }
  const cycle = findCycle(graph);
  assert.equal(cycle, null, cycle && `import cycle: ${cycle.map((file) => relative(UI, file)).join(' → ')}`);
});

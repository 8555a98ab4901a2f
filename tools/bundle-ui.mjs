#!/usr/bin/env node
// Bundles the interface's modules into the three script modules the reader is served as:
// `app` (the entry and everything under reader/), `i18n` (the catalogue with its lookup and
// detection) and `lang-request`. Each stays a module of its own, and a bundle imports another
// where the sources do (so the catalogue in force is one, whoever asks); PDF.js stays the
// vendored file. A module that finds a file through `import.meta.url` keeps its own address.
// The sources under ui/ are left as they are: the tests and a plain browser can use them.
//
//   node tools/bundle-ui.mjs OUT_FOLDER
import { build } from 'esbuild';
import { readFile } from 'node:fs/promises';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const UI = resolve(dirname(fileURLToPath(import.meta.url)), '..', 'ui');
export const BUNDLES = ['app.js', 'i18n.js', 'lang-request.js'];

const out = process.argv[2];
if (!out) throw new Error('usage: node tools/bundle-ui.mjs OUT_FOLDER');

// The address of a file under ui/ as the bundles (which lie at ui/'s root) import it.
const fromRoot = (file) => `./${relative(UI, file).split(sep).join('/')}`;

function servedAsIs(entry) {
  return {
    name: 'served-as-is',
    setup(b) {
      b.onResolve({ filter: /^\./ }, (args) => {
        const file = resolve(args.resolveDir, args.path);
        const another = BUNDLES.some((name) => file === join(UI, name)) && file !== join(UI, entry);
        if (another || file.startsWith(join(UI, 'vendor') + sep)) return { path: fromRoot(file), external: true };
        return null;
      });
      b.onLoad({ filter: /\.js$/ }, async (args) => {
        const text = await readFile(args.path, 'utf8');
        if (!text.includes('import.meta.url')) return null;
        const own = `new URL(${JSON.stringify(fromRoot(args.path))}, import.meta.url).href`;
        return { contents: text.replaceAll('import.meta.url', own), loader: 'js' };
      });
    },
  };
}

for (const entry of BUNDLES) {
  await build({
    entryPoints: [join(UI, entry)],
    outfile: join(out, entry),
    bundle: true,
    format: 'esm',
    target: 'es2022',
    minify: true,
    legalComments: 'none',
    logLevel: 'warning',
    plugins: [servedAsIs(entry)],
  });
}

#!/usr/bin/env node
// The benchmark documents, generated into bench/out/ (git-ignored) and kept while their recipe
// is unchanged:
//   text-20.pdf      20 A4 pages of vector text (the test suite's text builder)
//   scanned-300.pdf  300 pages, each one greyscale JPEG scan at 150 dpi (about 60 MiB: the
//                    reader fetches it in one request)
//   big-400.pdf      400 MiB: pages of colour JPEG scans at 300 dpi (the reader reads it in pieces)
// Scans are ImageMagick drawings of text-like lines over paper noise; a few distinct images are
// cycled, each page holding its own copy, as a scanner's output would.
//
//   node bench/fixtures.mjs            prints the paths
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { closeSync, existsSync, mkdirSync, openSync, readFileSync, renameSync, statSync, writeFileSync, writeSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PDFDocument, PDFName, PDFString, StandardFonts, rgb } from 'pdf-lib';
import { textDocument } from '../tests/fixtures/pdf-builders.mjs';
import { writePaddedPdf } from '../tests/fixtures/padded-pdf.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const OUT = join(here, 'out');
const MiB = 1024 * 1024;
const A4 = [595.28, 841.89];

/** A deterministic pseudo-random sequence, so a recipe always draws the same page. */
function random(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13;
    s ^= s >>> 17;
    s ^= s << 5;
    return (s >>> 0) / 4294967296;
  };
}

/** A JPEG of a scanned text page: paper noise, a block of word-like strokes, a page number. */
function scanJpeg({ width, height, seed, colour, quality }) {
  const rnd = random(seed);
  const margin = Math.round(width * 0.1);
  const lineHeight = Math.round(height / 48);
  const draws = [];
  for (let y = Math.round(height * 0.1); y < height * 0.88; y += lineHeight) {
    let x = margin;
    const end = width - margin - (rnd() < 0.15 ? width * 0.3 : 0);
    while (x < end) {
      const word = Math.round(width * (0.02 + rnd() * 0.06));
      draws.push(`rectangle ${x},${y} ${Math.min(x + word, end)},${y + Math.round(lineHeight * 0.45)}`);
      x += word + Math.round(width * 0.012);
    }
  }
  const args = ['-size', `${width}x${height}`, `xc:${colour ? '#efe6d2' : '#f1eee6'}`, '-seed', String(seed),
    '-attenuate', colour ? '0.6' : '0.3', '+noise', 'Gaussian', '-fill', '#2b2620', '-draw', draws.join(' '),
    '-blur', '0x0.6'];
  if (!colour) args.push('-colorspace', 'Gray');
  args.push('-quality', String(quality), 'jpg:-');
  return execFileSync('convert', args, { maxBuffer: 64 * MiB });
}

/**
 * Writes a PDF whose every page shows one image (DCTDecode) filling an A4 page, straight to disk:
 * the 400 MiB document never needs to sit in memory. `imageFor(n)` answers the JPEG bytes and
 * pixel size of page n (1-based).
 */
function writeScanPdf(path, pages, imageFor) {
  const fd = openSync(path, 'w');
  let offset = 0;
  const offsets = [];
  const put = (data) => {
    const buf = typeof data === 'string' ? Buffer.from(data, 'latin1') : data;
    writeSync(fd, buf);
    offset += buf.length;
  };
  const object = (num, body, stream) => {
    offsets[num] = offset;
    put(`${num} 0 obj\n${body}\n`);
    if (stream) {
      put('stream\n');
      put(stream);
      put('\nendstream\n');
    }
    put('endobj\n');
  };
  try {
    put('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n');
    // Objects: 1 catalog, 2 page tree, then per page: page, contents, image.
    const pageNum = (n) => 3 + (n - 1) * 3;
    object(1, '<< /Type /Catalog /Pages 2 0 R >>');
    const kids = Array.from({ length: pages }, (_, i) => `${pageNum(i + 1)} 0 R`).join(' ');
    object(2, `<< /Type /Pages /Kids [${kids}] /Count ${pages} >>`);
    const [w, h] = A4;
    for (let n = 1; n <= pages; n++) {
      const { jpeg, width, height, colour } = imageFor(n);
      const p = pageNum(n);
      object(p, `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${w} ${h}] /Resources << /XObject << /Im ${p + 2} 0 R >> >> /Contents ${p + 1} 0 R >>`);
      const content = `q ${w} 0 0 ${h} 0 0 cm /Im Do Q`;
      object(p + 1, `<< /Length ${content.length} >>`, Buffer.from(content, 'latin1'));
      object(p + 2, `<< /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /${colour ? 'DeviceRGB' : 'DeviceGray'} /BitsPerComponent 8 /Filter /DCTDecode /Length ${jpeg.length} >>`, jpeg);
    }
    const xref = offset;
    const count = 3 + pages * 3;
    put(`xref\n0 ${count}\n0000000000 65535 f \n`);
    for (let i = 1; i < count; i++) put(`${String(offsets[i]).padStart(10, '0')} 00000 n \n`);
    put(`trailer\n<< /Size ${count} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  } finally {
    closeSync(fd);
  }
}

function scanDocument(path, { pages, targetBytes, distinct, ...image }) {
  const jpegs = Array.from({ length: distinct }, (_, i) => scanJpeg({ ...image, seed: 17 + i }));
  const average = jpegs.reduce((sum, j) => sum + j.length, 0) / jpegs.length;
  const count = pages ?? Math.round(targetBytes / average);
  writeScanPdf(path, count, (n) => ({ jpeg: jpegs[(n - 1) % distinct], ...image }));
}

/**
 * A valid PDF of exactly `size` bytes at `path` (random padding, so no layer can shrink it),
 * written unless one of that size is already there.
 */
export function ensurePaddedDocument({ path, size }, log = () => {}) {
  mkdirSync(OUT, { recursive: true });
  if (existsSync(path) && statSync(path).size === size) return;
  log(`writing ${path}`);
  writePaddedPdf(path, size);
}

export const DOCUMENTS = [
  {
    name: 'text-20.pdf',
    what: '20-page text PDF',
    build: async (path) => writeFileSync(path, await textDocument({ pages: 20, title: 'Benchmark text document' })),
  },
  {
    name: 'scanned-300.pdf',
    what: '300-page scanned-image PDF',
    build: (path) => scanDocument(path, { pages: 300, distinct: 6, width: 1240, height: 1754, colour: false, quality: 75 }),
  },
  {
    name: 'big-400.pdf',
    what: '400 MiB PDF',
    build: (path) => scanDocument(path, { targetBytes: 400 * MiB, distinct: 4, width: 2480, height: 3508, colour: true, quality: 92 }),
  },
];

/** Builds what is missing or stale; answers [{ name, what, path, bytes }]. */
export async function makeBenchDocuments({ log = console.log } = {}) {
  mkdirSync(OUT, { recursive: true });
  const recipeHash = createHash('sha256')
    .update(readFileSync(fileURLToPath(import.meta.url)))
    .update(readFileSync(join(here, '..', 'tests', 'fixtures', 'pdf-builders.mjs')))
    .update(execFileSync('convert', ['-version']))
    .digest('hex');
  const stampFile = join(OUT, '.documents.json');
  const stamps = existsSync(stampFile) ? JSON.parse(readFileSync(stampFile, 'utf8')) : {};
  const out = [];
  for (const doc of DOCUMENTS) {
    const path = join(OUT, doc.name);
    if (!existsSync(path) || stamps[doc.name] !== recipeHash) {
      log(`generating ${doc.name}…`);
      await doc.build(path + '.part');
      renameSync(path + '.part', path);
      stamps[doc.name] = recipeHash;
      writeFileSync(stampFile, JSON.stringify(stamps, null, 2));
    }
    out.push({ name: doc.name, what: doc.what, path, bytes: statSync(path).size });
  }
  return out;
}

const WORDS = ('the reader page turn engine worker canvas layer text link figure chapter section table index '
  + 'memory render cache window paper night spread zone outline bookmark find search folder file '
  + 'system value state event process thread image font glyph stream object record entry').split(' ');

/**
 * A long manual like a real one: every page a header band, a heading, 40 lines of body text in
 * two fonts and a footer; every third page a figure (its own copy of one of 16 JPEGs); every page
 * a link to another page, every fifth a web link. Kept in bench/out/ while its recipe is unchanged.
 */
export async function ensureLongManual({ pages = 2415, log = console.log } = {}) {
  mkdirSync(OUT, { recursive: true });
  const path = join(OUT, `manual-${pages}.pdf`);
  const recipe = createHash('sha256').update(ensureLongManual.toString()).update(String(pages)).digest('hex');
  const stampFile = join(OUT, '.manual.json');
  if (existsSync(path) && existsSync(stampFile) && JSON.parse(readFileSync(stampFile, 'utf8'))[pages] === recipe) return path;
  log(`generating ${path}…`);
  const rnd = random(7);
  const figures = Array.from({ length: 16 }, (_, i) => scanJpeg({ width: 900, height: 560, seed: 101 + i, colour: true, quality: 80 }));
  const doc = await PDFDocument.create({ updateMetadata: false });
  const font = await doc.embedFont(StandardFonts.TimesRoman);
  const sans = await doc.embedFont(StandardFonts.HelveticaBold);
  const [width, height] = A4;
  const annotations = [];
  for (let n = 1; n <= pages; n++) {
    const page = doc.addPage(A4);
    page.drawRectangle({ x: 0, y: height - 36, width, height: 36, color: rgb(0.93, 0.89, 0.82) });
    page.drawText(`Leafmere manual — chapter ${Math.ceil(n / 20)}`, { x: 48, y: height - 24, size: 11, font: sans });
    page.drawText(`${Math.ceil(n / 20)}.${((n - 1) % 20) + 1} The ${WORDS[n % WORDS.length]} and its ${WORDS[(n * 7) % WORDS.length]}`,
      { x: 48, y: height - 80, size: 18, font: sans, color: rgb(0.2, 0.2, 0.35) });
    const figure = n % 3 === 0;
    if (figure) {
      const image = await doc.embedJpg(figures[n % figures.length]);
      page.drawImage(image, { x: 72, y: height - 400, width: 450, height: 280 });
    }
    let y = figure ? height - 430 : height - 110;
    while (y > 70) {
      const words = Array.from({ length: 11 + Math.floor(rnd() * 4) }, () => WORDS[Math.floor(rnd() * WORDS.length)]);
      page.drawText(words.join(' ') + '.', { x: 48, y, size: 10.5, font });
      y -= 14;
    }
    page.drawText(`See page ${((n * 37) % pages) + 1}`, { x: 48, y: 40, size: 10, font, color: rgb(0.1, 0.25, 0.6) });
    page.drawText(String(n), { x: width - 72, y: 40, size: 10, font });
    annotations.push([page, n]);
  }
  for (const [page, n] of annotations) {
    const link = (rect, action) => doc.context.register(doc.context.obj({ Type: 'Annot', Subtype: 'Link', Rect: rect, Border: [0, 0, 0], ...action }));
    const annots = [link([46, 36, 140, 52], { Dest: [doc.getPage((n * 37) % pages).ref, PDFName.of('Fit')] })];
    if (n % 5 === 0) annots.push(link([300, 36, 450, 52], { A: { S: 'URI', URI: PDFString.of(`https://example.org/manual/${n}`) } }));
    page.node.set(PDFName.of('Annots'), doc.context.obj(annots));
  }
  writeFileSync(path + '.part', await doc.save());
  renameSync(path + '.part', path);
  const stamps = existsSync(stampFile) ? JSON.parse(readFileSync(stampFile, 'utf8')) : {};
  writeFileSync(stampFile, JSON.stringify({ ...stamps, [pages]: recipe }, null, 2));
  return path;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  for (const doc of await makeBenchDocuments()) {
    console.log(`${doc.path}\t${(doc.bytes / MiB).toFixed(1)} MiB`);
  }
}

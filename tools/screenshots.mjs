#!/usr/bin/env node
// Takes the README's screenshots from the real reader on a throw-away desktop (the app tests'
// harness): docs/start-screen.png (the start screen with one recent document) and
// docs/spread.png (two facing pages of a small sample book).
//
//   node tools/screenshots.mjs            (LEAFMERE_BIN picks the executable, as in the tests)
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';
import { startDesktop, waitFor, runTool, REPO } from '../tests/app/harness.mjs';

const DOCS = join(REPO, 'docs');
const PAGE = [420, 595]; // A5 portrait, in PDF units

const CHAPTERS = [
  {
    title: 'The Lake in Autumn',
    paragraphs: [
      'The path to the lake runs between two rows of old beeches. In October their leaves turn the colour of copper, and every gust of wind sends a few of them spinning down onto the water, where they drift for hours before they sink.',
      'Nobody hurries here. The fisherman on the jetty has not moved in an hour; the heron on the far shore has moved even less. Only the light changes, sliding from silver in the morning to amber in the late afternoon.',
      'It is a good place to read. The bench by the boathouse catches the last of the sun, and the sound of the water against the stones is just loud enough to keep the rest of the world away.',
    ],
  },
  {
    title: 'A Letter Never Sent',
    paragraphs: [
      'She wrote the letter three times. The first version was too long, the second too cold, and the third said everything she meant and nothing she could bear to have read.',
      'So she folded it into a small square and put it between the pages of the book she was reading, somewhere in the middle, where she would find it again only by chance.',
      'Years later, the book came back to her from a second-hand shop in another town. The letter was still there. She read it standing at the counter and laughed, because she no longer remembered whom it had been meant for.',
    ],
  },
];

/** Splits a paragraph into lines no wider than `width` at `size`. */
function wrap(text, font, size, width) {
  const lines = [];
  let line = '';
  for (const word of text.split(' ')) {
    const next = line ? `${line} ${word}` : word;
    if (font.widthOfTextAtSize(next, size) > width && line) {
      lines.push(line);
      line = word;
    } else {
      line = next;
    }
  }
  if (line) lines.push(line);
  return lines;
}

/** A small book: a title page, then each chapter on a page of its own. */
async function sampleBook() {
  const doc = await PDFDocument.create({ updateMetadata: false });
  const serif = await doc.embedFont(StandardFonts.TimesRoman);
  const italic = await doc.embedFont(StandardFonts.TimesRomanItalic);
  const bold = await doc.embedFont(StandardFonts.TimesRomanBold);
  const [width, height] = PAGE;
  const ink = rgb(0.16, 0.14, 0.12);
  const centred = (page, text, font, size, y, color = ink) =>
    page.drawText(text, { x: (width - font.widthOfTextAtSize(text, size)) / 2, y, size, font, color });

  const cover = doc.addPage(PAGE);
  cover.drawRectangle({ x: 0, y: 0, width, height, color: rgb(0.2, 0.36, 0.3) });
  centred(cover, 'Quiet Pages', bold, 40, height * 0.6, rgb(0.98, 0.96, 0.9));
  centred(cover, 'Two short stories', italic, 18, height * 0.6 - 40, rgb(0.85, 0.9, 0.84));

  CHAPTERS.forEach((chapter, i) => {
    const page = doc.addPage(PAGE);
    page.drawRectangle({ x: 0, y: 0, width, height, color: rgb(0.99, 0.98, 0.95) });
    centred(page, `${i + 1}`, italic, 14, height - 70);
    centred(page, chapter.title, bold, 22, height - 100);
    let y = height - 150;
    for (const paragraph of chapter.paragraphs) {
      for (const line of wrap(paragraph, serif, 12.5, width - 110)) {
        page.drawText(line, { x: 55, y, size: 12.5, font: serif, color: ink });
        y -= 18;
      }
      y -= 10;
    }
    centred(page, `${doc.getPageCount()}`, serif, 10, 36);
  });
  return doc.save();
}

/** A PNG of the window, written small: the README should stay light. */
async function shoot(desk, win, name) {
  const raw = join(desk.root, `${name}.raw.png`);
  await desk.screenshot(raw, win);
  const out = join(DOCS, `${name}.png`);
  const { code, stderr } = await runTool('convert', [raw, '-strip', '-colors', '128', '-define', 'png:compression-level=9', out]);
  if (code !== 0) throw new Error(`convert: ${stderr}`);
  return out;
}

/** Waits until two screenshots a moment apart agree: transitions and fades have ended. */
async function settled(desk, win) {
  let last = '';
  await waitFor(async () => {
    const path = join(desk.root, 'settle.png');
    await desk.screenshot(path, win);
    const { stdout } = await runTool('identify', ['-format', '%#', path]);
    const same = stdout === last && (await desk.windowColourCount(win)) > 1;
    last = stdout;
    return same;
  }, { timeout: 30000, interval: 700, what: 'a still window' });
}

const desk = await startDesktop();
try {
  mkdirSync(DOCS, { recursive: true });
  const book = join(desk.root, 'Quiet Pages.pdf');
  writeFileSync(book, await sampleBook());
  const env = { LANG: 'en_US.UTF-8', LANGUAGE: 'en' };

  // The first run opens the book, so the start screen of the second shows it among the recents.
  const first = desk.launch([book], { env });
  await waitFor(() => desk.readDataJson()?.recents?.[0]?.thumb, { timeout: 90000, what: 'the recent entry with its thumbnail' });
  // Two facing pages, then out of full screen, so the window has its own size again.
  let win = await desk.waitForWindow();
  await desk.key('End');
  await desk.key('d');
  await waitFor(() => desk.readDataJson()?.settings?.spread === true, { what: 'the spread setting stored' });
  await desk.key('Escape');
  await waitFor(async () => (await desk.windowGeometry(win)).width === 1100, { what: 'the window out of full screen' });
  await settled(desk, win);
  console.log(await shoot(desk, win, 'spread'));
  await desk.closeWindow();
  await first.waitForExit();

  const second = desk.launch([], { env });
  await second.waitForConsole(/leafmere: boot done/);
  win = await desk.waitForWindow();
  await settled(desk, win);
  console.log(await shoot(desk, win, 'start-screen'));
  await desk.closeWindow();
  await second.waitForExit();
} finally {
  await desk.stop();
}

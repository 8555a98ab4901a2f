// The edge hint cards and the key sheet in every language, measured in the reader's own web view
// with the desktop's fonts: a browser with other fonts can fit a word that the reader splits
// ("PRÉCÉDENT" / "E" in a 76-pixel card).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startDesktop } from './harness.mjs';
import { launchDriven } from './page-driver.mjs';

const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;

// Answers one line per word that is split across lines, or that lies outside its box (a card,
// the key sheet's panel) or the window.
const MEASURE = `
  const { LOCALE_IDS, setLocale } = await import('./i18n.js');
  const layer = document.getElementById('shortcutHints');
  const sheet = document.getElementById('hintOverlay');
  layer.classList.remove('closed');
  sheet.classList.remove('closed');
  const boxes = [...document.querySelectorAll('.edge-hint'), document.querySelector('.hint-overlay-panel')];
  const found = [];
  for (const id of LOCALE_IDS) {
    await setLocale(id, { silent: true });
    for (const card of document.querySelectorAll('.edge-hint')) card.classList.add('visible');
    // Past the 180 ms slide of the cards.
    await new Promise((resolve) => setTimeout(resolve, 250));
    for (const box of boxes) {
      const edge = box.getBoundingClientRect();
      const walker = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (const word of node.textContent.matchAll(/\\S+/g)) {
          const range = document.createRange();
          range.setStart(node, word.index);
          range.setEnd(node, word.index + word[0].length);
          const rects = [...range.getClientRects()];
          if (new Set(rects.map((r) => Math.round(r.top))).size > 1) found.push(id + ' "' + word[0] + '" split');
          for (const r of rects) {
            const inside = r.left >= Math.max(edge.left, 0) - 0.5 && r.right <= Math.min(edge.right, innerWidth) + 0.5;
            if (!inside) found.push(id + ' "' + word[0] + '" outside ' + (box.id || box.className));
          }
        }
      }
    }
  }
  return found;
`;

test('every word of the edge hints and the key sheet stays whole and inside, in every language', async (t) => {
  const desk = await startDesktop();
  t.after(() => desk.stop());
  const app = launchDriven(desk);
  await app.waitForConsole(BOOT_DONE);
  assert.deepEqual(await app.evaluate(MEASURE), []);
});

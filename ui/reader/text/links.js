// The document's links over a page on screen: areas with a hand pointer that go to a place in
// the document (pdf/destinations.js, named destinations included), take one of the page
// actions, or hand a web, mail or telephone address to the user's own program. A click on a
// link is the link's alone: it never turns a page or magnifies a zone.

import { state } from '../core/state.js';
import { showToast } from '../core/toast.js';
import { showPage } from '../view/render.js';
import { turnPage } from '../turn/turn.js';
import { destinationPage } from '../pdf/destinations.js';
import { openOutward } from '../chrome/outward.js';
import { t } from '../../i18n.js';
import { linkTarget, linkBox } from './link-target.js';

async function openLink(url) {
  try {
    await openOutward(url);
  } catch (err) {
    console.error('open link failed', err);
    showToast(t('linkOpenFailed'));
  }
}

async function runPageAction(action, doc) {
  if (action === 'NextPage') await turnPage(1);
  else if (action === 'PrevPage') await turnPage(-1);
  else if (action === 'FirstPage') await showPage(1);
  else if (action === 'LastPage') await showPage(doc.numPages);
}

/** Follows the link of doc to its target. */
export async function followLink(target, doc) {
  if (state.pdfDoc !== doc) return;
  if (target.kind === 'dest') {
    const page = await destinationPage(doc, target.dest);
    if (page == null) showToast(t('linkRefused'));
    else if (state.pdfDoc === doc) await showPage(page);
  } else if (target.kind === 'action') {
    await runPageAction(target.action, doc);
  } else if (target.kind === 'url') {
    await openLink(target.url);
  } else {
    showToast(t('linkRefused'));
  }
}

function linkArea(target, box, doc) {
  const area = document.createElement('a');
  area.className = 'pdf-link';
  area.style.left = `${box.left * 100}%`;
  area.style.top = `${box.top * 100}%`;
  area.style.width = `${box.width * 100}%`;
  area.style.height = `${box.height * 100}%`;
  if (target.kind === 'url') area.title = target.url;
  area.addEventListener('click', (e) => {
    e.preventDefault();
    e.stopPropagation();
    followLink(target, doc).catch((err) => console.error('follow link failed', err));
  });
  return area;
}

/** The layer of page's links at viewport, or null when the page has none. */
export async function linkLayer(doc, page, viewport) {
  let annotations = [];
  try {
    annotations = await page.getAnnotations({ intent: 'display' });
  } catch (err) {
    console.warn('page links failed', err);
    return null;
  }
  const layer = document.createElement('div');
  layer.className = 'linkLayer';
  for (const annotation of annotations) {
    const target = linkTarget(annotation);
    if (!target || !Array.isArray(annotation.rect)) continue;
    const [x1, y1, x2, y2] = annotation.rect;
    const corners = [...viewport.convertToViewportPoint(x1, y1), ...viewport.convertToViewportPoint(x2, y2)];
    const box = linkBox(corners, viewport.width, viewport.height);
    layer.append(linkArea(target, box, doc));
  }
  return layer.childElementCount ? layer : null;
}

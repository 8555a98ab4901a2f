// The screen's structure and style sheet in a real browser: layer order, fades, right-to-left
// panels, the rotated container, scrolling of large pages and of the recent grid, and the
// agreement of the markup's texts with the message tables. The main module is kept from
// loading, so these checks see the document and the style sheet alone.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openApp } from './harness.mjs';
import { installFakeBridge } from './fake-bridge.mjs';

let session;

before(async () => {
  session = await launch();
});

after(async () => {
  await session?.close();
});

async function staticPage(viewport = { width: 1100, height: 800 }) {
  const page = await session.newPage({ viewport });
  await page.route('**/app.js', (route) => route.abort());
  await page.goto(session.url('/index.html'), { waitUntil: 'load' });
  return page;
}

/** Toggles classes on elements by id: { id: { add: [...], remove: [...] } }. */
function setClasses(page, changes) {
  return page.evaluate((all) => {
    for (const [id, { add = [], remove = [] }] of Object.entries(all)) {
      const el = document.getElementById(id);
      el.classList.add(...add);
      el.classList.remove(...remove);
    }
  }, changes);
}

/** The topmost element at a window point, as its own id or that of its nearest ancestor with one. */
function idAt(page, x, y) {
  return page.evaluate(([px, py]) => document.elementFromPoint(px, py)?.closest('[id]')?.id ?? null, [x, y]);
}

test('layers stack in the documented order, the toast above the dialog it shares a level with', async () => {
  const page = await staticPage();
  const order = ['pageIndicator', 'shortcutHints', 'startScreen', 'hintOverlay', 'topbar', 'outlinePanel',
    'bookmarkPanel', 'jumpBox', 'langRequestBox', 'passwordBox', 'toast', 'dropMask'];
  const info = await page.evaluate((ids) => ids.map((id) => {
    const el = document.getElementById(id);
    return { id, z: Number(getComputedStyle(el).zIndex) };
  }), order);
  assert.deepEqual(info.map((i) => i.z), [30, 35, 40, 45, 50, 60, 60, 70, 80, 80, 80, 90]);
  const stageZ = await page.evaluate(() => getComputedStyle(document.getElementById('stage')).zIndex);
  assert.equal(stageZ, 'auto');
  const toastLater = await page.evaluate(() => ['langRequestBox', 'passwordBox'].every((id) =>
    Boolean(document.getElementById(id).compareDocumentPosition(document.getElementById('toast'))
      & Node.DOCUMENT_POSITION_FOLLOWING)));
  assert.ok(toastLater, 'the toast must follow the dialogs so that it paints above them');

  // Hit tests where layers take the pointer: the top bar stays usable over the start screen,
  // the start screen covers the stage until it is closed, the drop mask covers everything.
  const btn = await page.evaluate(() => {
    const r = document.getElementById('btnOpen').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  assert.equal(await idAt(page, btn.x, btn.y), 'btnOpen');
  assert.equal(await idAt(page, 550, 700), 'startScreen');
  await setClasses(page, { startScreen: { add: ['closed'] } });
  assert.equal(await idAt(page, 550, 700), 'stage');
  await setClasses(page, { langRequestBox: { remove: ['closed'] }, dropMask: { remove: ['closed'] } });
  assert.equal(await idAt(page, btn.x, btn.y), 'dropMask');
  assert.equal(await idAt(page, 550, 400), 'dropMask');
});

test('toast shows at once and fades out; indicator fades both ways; start screen lets the pointer through', async () => {
  const page = await staticPage();
  const style = (id) => page.evaluate((i) => {
    const cs = getComputedStyle(document.getElementById(i));
    return { opacity: cs.opacity, duration: cs.transitionDuration, pointer: cs.pointerEvents };
  }, id);
  const settled = (id, opacity) => page.waitForFunction(([i, o]) =>
    getComputedStyle(document.getElementById(i)).opacity === o, [id, opacity]);

  assert.deepEqual(await style('toast'), { opacity: '0', duration: '0.4s', pointer: 'none' });
  await setClasses(page, { toast: { remove: ['fade-out'] } });
  // No fade-in: one frame later the toast is already fully opaque.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  assert.equal((await style('toast')).opacity, '1');
  await setClasses(page, { toast: { add: ['fade-out'] } });
  assert.equal((await style('toast')).duration, '0.4s');
  await settled('toast', '0');

  assert.deepEqual(await style('pageIndicator'), { opacity: '0', duration: '0.5s', pointer: 'none' });
  await setClasses(page, { pageIndicator: { remove: ['fade-out'] } });
  assert.equal((await style('pageIndicator')).duration, '0.5s');
  await settled('pageIndicator', '1');

  await setClasses(page, { startScreen: { add: ['closed'] } });
  assert.equal((await style('startScreen')).duration, '0.3s');
  assert.equal((await style('startScreen')).pointer, 'none');
  await settled('startScreen', '0');
});

const panelBox = (page) => page.evaluate(() => Object.fromEntries(['outlinePanel', 'bookmarkPanel'].map((id) => {
  const r = document.getElementById(id).getBoundingClientRect();
  return [id, { left: Math.round(r.left), right: Math.round(r.right) }];
})));

const dirCases = [
  { lang: 'zh-CN', dir: 'ltr', outlineSide: 'left' },
  { lang: 'en', dir: 'ltr', outlineSide: 'left' },
  { lang: 'ar', dir: 'rtl', outlineSide: 'right' },
  { lang: 'ur', dir: 'rtl', outlineSide: 'right' },
];

for (const { lang, dir, outlineSide } of dirCases) {
  test(`${lang} (${dir}): outline panel on the ${outlineSide}, panels slide out on their own side`, async () => {
    const page = await staticPage();
    await page.evaluate(([l, d]) => {
      document.documentElement.lang = l;
      document.documentElement.dir = d;
    }, [lang, dir]);
    const W = 1100;
    const waitStill = () => page.waitForFunction(() => document.getAnimations().length === 0);

    // Closed: each panel lies wholly outside the window, beyond its own edge.
    await waitStill();
    const closed = await panelBox(page);
    const bookmarkSide = outlineSide === 'left' ? 'right' : 'left';
    for (const [id, side] of [['outlinePanel', outlineSide], ['bookmarkPanel', bookmarkSide]]) {
      if (side === 'left') assert.ok(closed[id].right <= 0, `${id} closed: ${JSON.stringify(closed[id])}`);
      else assert.ok(closed[id].left >= W, `${id} closed: ${JSON.stringify(closed[id])}`);
    }

    await setClasses(page, { outlinePanel: { remove: ['closed'] }, bookmarkPanel: { remove: ['closed'] } });
    await waitStill();
    const open = await panelBox(page);
    const expectAt = (box, side, width) => (side === 'left'
      ? assert.deepEqual(box, { left: 0, right: width })
      : assert.deepEqual(box, { left: W - width, right: W }));
    expectAt(open.outlinePanel, outlineSide, 300);
    expectAt(open.bookmarkPanel, bookmarkSide, 260);

    // Inside the left group and the panel headers the items keep their left-to-right order;
    // the top bar's two groups trade sides with the direction.
    const order = await page.evaluate(() => {
      const x = (sel) => document.querySelector(sel).getBoundingClientRect().left;
      document.getElementById('docTitle').textContent = 'book.pdf';
      document.getElementById('appVersion').hidden = false;
      document.getElementById('appVersion').textContent = 'v2.8.8';
      return {
        name: x('.app-name'), version: x('#appVersion'), title: x('#docTitle'), open: x('#btnOpen'),
        heading: x('#outlinePanel .outline-header > span'), close: x('#btnOutlineClose'),
      };
    });
    assert.ok(order.name < order.version && order.version < order.title, JSON.stringify(order));
    assert.ok(order.heading < order.close, JSON.stringify(order));
    if (dir === 'rtl') assert.ok(order.open < order.name, 'buttons on the left, product name on the right');
    else assert.ok(order.name < order.open, 'product name on the left, buttons on the right');
  });
}

test('on a very wide start screen the product name stays at the bar\'s starting edge in either direction', async () => {
  const page = await staticPage({ width: 2600, height: 700 });
  for (const dir of ['ltr', 'rtl']) {
    const got = await page.evaluate((d) => {
      document.documentElement.dir = d;
      const name = document.querySelector('.app-name').getBoundingClientRect();
      const bar = document.getElementById('topbar');
      const pad = parseFloat(getComputedStyle(bar).paddingLeft);
      return { name: [name.left, name.right], inner: [pad, bar.clientWidth - pad] };
    }, dir);
    const edge = dir === 'ltr' ? 0 : 1;
    assert.ok(Math.abs(got.name[edge] - got.inner[edge]) < 1, `${dir}: ${JSON.stringify(got)}`);
  }
});

test('rotation classes turn the container onto the window, top bar along the turned top edge', async () => {
  const page = await staticPage();
  // Turned, the bar is only 800 long: its buttons may wrap onto a second row, so the bar is
  // at least 46 thick and lies against the turned top edge.
  const cases = [
    { cls: '', bar: (w) => ({ left: 0, top: 0, width: 1100, height: 46 }) },
    { cls: 'rot90', bar: (w) => ({ left: 1100 - w, top: 0, width: w, height: 800 }) },
    { cls: 'rot270', bar: (w) => ({ left: 0, top: 0, width: w, height: 800 }) },
  ];
  for (const { cls, bar } of cases) {
    const got = await page.evaluate((c) => {
      document.body.className = c;
      const box = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { left: Math.round(r.left), top: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height) };
      };
      const stage = document.getElementById('stage');
      // The product name never runs under the buttons, whatever the bar's length.
      const name = document.querySelector('.app-name').getBoundingClientRect();
      const first = document.querySelector('.topbar-right').firstElementChild.getBoundingClientRect();
      const apart = c ? name.bottom <= first.top + 0.5 || first.bottom <= name.top + 0.5 : name.right <= first.left + 0.5;
      return { viewport: box('viewport'), bar: box('topbar'), stageInner: [stage.clientWidth, stage.clientHeight], apart };
    }, cls);
    assert.deepEqual(got.viewport, { left: 0, top: 0, width: 1100, height: 800 }, cls);
    const thickness = cls ? got.bar.width : got.bar.height;
    assert.ok(thickness >= 46, `${cls} bar thickness ${thickness}`);
    assert.deepEqual(got.bar, bar(thickness), cls);
    assert.ok(got.apart, `${cls}: product name clear of the buttons`);
    // The fit reads the stage's own (turned) size.
    assert.deepEqual(got.stageInner, cls ? [800, 1100] : [1100, 800], cls);
  }
});

test('a page larger than the stage scrolls from its top-left corner; a smaller one is centred', async () => {
  const page = await staticPage();
  const place = (w, h) => page.evaluate(([pw, ph]) => {
    const host = document.getElementById('pageHost');
    host.style.width = `${pw}px`;
    host.style.height = `${ph}px`;
    const stage = document.getElementById('stage');
    stage.scrollTo(0, 0);
    const r = host.getBoundingClientRect();
    return { left: r.left, top: r.top, scrollW: stage.scrollWidth, scrollH: stage.scrollHeight };
  }, [w, h]);
  assert.deepEqual(await place(500, 600), { left: 300, top: 100, scrollW: 1100, scrollH: 800 });
  const big = await place(2000, 1500);
  assert.equal(big.left, 0);
  assert.equal(big.top, 0);
  assert.ok(big.scrollW >= 2000 && big.scrollH >= 1500, JSON.stringify(big));
});

test('twenty recent documents on a short window: the grid scrolls at min(42% height, 360), names cut', async () => {
  for (const height of [500, 1000]) {
    const page = await staticPage({ width: 1100, height });
    const got = await page.evaluate(() => {
      const box = document.getElementById('recentBox');
      box.classList.remove('closed');
      const list = document.getElementById('recentList');
      for (let i = 0; i < 20; i++) {
        const card = document.createElement('button');
        card.type = 'button';
        card.className = 'recent-card';
        const thumb = document.createElement('div');
        thumb.className = 'recent-thumb recent-thumb-placeholder';
        thumb.textContent = 'PDF';
        const name = document.createElement('span');
        name.className = 'recent-name';
        name.textContent = `a rather long document name number ${i} that will not fit.pdf`;
        card.append(thumb, name);
        list.append(card);
      }
      const name = list.querySelector('.recent-name');
      const thumb = list.querySelector('.recent-thumb').getBoundingClientRect();
      const cs = getComputedStyle(list);
      const outer = list.getBoundingClientRect().height + parseFloat(cs.marginTop) + parseFloat(cs.marginBottom);
      return {
        footprint: Math.round(outer), clientH: list.clientHeight, scrollH: list.scrollHeight,
        nameCut: name.scrollWidth > name.clientWidth && getComputedStyle(name).textOverflow === 'ellipsis',
        thumbRatio: thumb.height / thumb.width,
      };
    });
    assert.equal(got.footprint, Math.min(Math.round(0.42 * height), 360), `height ${height}`);
    assert.ok(got.scrollH > got.clientH);
    assert.ok(got.nameCut);
    assert.ok(Math.abs(got.thumbRatio - 4 / 3) < 0.02, `thumb ratio ${got.thumbRatio}`);
  }
});

test('a long document title is cut at 40% of the window width; buttons never leave the bar', async () => {
  const page = await staticPage({ width: 900, height: 600 });
  const got = await page.evaluate(() => {
    document.getElementById('docTitle').textContent = 'x'.repeat(400);
    document.getElementById('btnMonitor').hidden = false;
    document.getElementById('btnMonitor').textContent = '→ 副屏';
    const bar = document.getElementById('topbar').getBoundingClientRect();
    const title = document.getElementById('docTitle').getBoundingClientRect();
    const buttons = [...document.querySelectorAll('#topbar button, #topbar select')]
      .map((b) => b.getBoundingClientRect())
      .map((r) => ({ top: r.top, bottom: r.bottom, left: r.left, right: r.right }));
    return { bar: { top: bar.top, bottom: bar.bottom }, titleW: title.width, buttons, innerWidth };
  });
  assert.ok(got.titleW <= 0.4 * 900 + 0.5, `title ${got.titleW}`);
  for (const b of got.buttons) {
    assert.ok(b.top >= got.bar.top && b.bottom <= got.bar.bottom, `button ${JSON.stringify(b)} outside the bar`);
    assert.ok(b.left >= 0 && b.right <= got.innerWidth, `button ${JSON.stringify(b)} outside the window`);
  }
});

test('every word of the edge hint cards stays whole and inside its card, in every language and direction', async () => {
  const page = await staticPage();
  const spills = await page.evaluate(async () => {
    const { LOCALE_IDS, setLocale } = await import('./i18n.js');
    document.getElementById('shortcutHints').classList.remove('closed');
    const found = [];
    for (const id of LOCALE_IDS) {
      await setLocale(id, { silent: true });
      for (const card of document.querySelectorAll('.edge-hint')) {
        card.classList.add('visible');
        const box = card.getBoundingClientRect();
        const walker = document.createTreeWalker(card, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const range = document.createRange();
          range.selectNodeContents(node);
          for (const r of range.getClientRects()) {
            // Inside the border, and inside the window, whose edge would cut the text off.
            if (r.left < Math.max(box.left + 1, 0) - 0.5 || r.right > Math.min(box.right - 1, innerWidth) + 0.5) {
              found.push(`${id} ${card.id}: "${node.textContent.trim()}"`);
            }
          }
          // And whole: no word is split across two lines ("PREVIO" / "US").
          for (const word of node.textContent.matchAll(/\S+/g)) {
            const piece = document.createRange();
            piece.setStart(node, word.index);
            piece.setEnd(node, word.index + word[0].length);
            const tops = new Set([...piece.getClientRects()].map((r) => Math.round(r.top)));
            if (tops.size > 1) found.push(`${id} ${card.id}: "${word[0]}" split`);
          }
        }
      }
    }
    return found;
  });
  assert.deepEqual(spills, []);
});

test('key caps read as written in right-to-left languages: "Esc ×2" does not turn into "2×"', async () => {
  const page = await staticPage();
  const reversed = await page.evaluate(async () => {
    const { setLocale } = await import('./i18n.js');
    const found = [];
    for (const id of ['ar', 'ur']) {
      await setLocale(id, { silent: true });
      for (const cap of document.querySelectorAll('kbd')) {
        const text = cap.firstChild;
        if (!text || text.nodeType !== Node.TEXT_NODE || text.length < 2) continue;
        // A cap in words (Space) is the language's own word and reads in its direction.
        if (cap.hasAttribute('data-i18n')) continue;
        // Each character's box starts to the right of the one before it.
        const lefts = [];
        for (let i = 0; i < text.length; i += 1) {
          const range = document.createRange();
          range.setStart(text, i);
          range.setEnd(text, i + 1);
          lefts.push(range.getBoundingClientRect().left);
        }
        if (lefts.some((x, i) => i > 0 && x <= lefts[i - 1])) found.push(`${id}: "${text.data}"`);
      }
    }
    return found;
  });
  assert.deepEqual(reversed, []);
});

test('the texts written into the markup are the Chinese table\'s, and every key exists in English', async () => {
  const page = await staticPage();
  const got = await page.evaluate(async () => {
    const load = async (id) => (await fetch(`./locales/${id}.json`)).json();
    const [en, zh] = await Promise.all([load('en'), load('zh')]);
    const problems = [];
    const check = (key, shown, how) => {
      if (!(key in en)) problems.push(`${key}: not in en.json`);
      if (zh[key] !== shown) problems.push(`${key} (${how}): markup "${shown}" vs zh "${zh[key]}"`);
    };
    for (const el of document.querySelectorAll('[data-i18n]')) {
      const attr = el.getAttribute('data-i18n-attr');
      check(el.dataset.i18n, attr ? el.getAttribute(attr) : el.textContent, attr ?? 'text');
    }
    for (const el of document.querySelectorAll('[data-i18n-html]')) check(el.dataset.i18nHtml, el.innerHTML, 'html');
    for (const el of document.querySelectorAll('[data-i18n-title]')) check(el.dataset.i18nTitle, el.title, 'title');
    return { problems, lang: document.documentElement.lang, title: document.title };
  });
  assert.deepEqual(got.problems, []);
  assert.equal(got.lang, 'zh-CN');
  assert.equal(got.title, 'Leafmere');
});

/** Boxes of the top bar and the layers that must stay clear of it, in a booted page. */
function barAndNeighbours(page) {
  return page.evaluate(async () => {
    const { showToast } = await import('/reader/core/toast.js');
    // A file name without any break opportunity, as a failed opening names it.
    showToast(`Cannot open ${'Annual_Report_of_the_Regional_Committee_'.repeat(4)}final.pdf: missing or unreadable`);
    // As the user sees it: the bar's height reaches the layers below it in the frame that draws
    // the bar (a resize observer, which runs before that frame's paint), so measure after one.
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width };
    };
    // Buttons put away by a class (the back button without a way back) take no room.
    const buttons = [...document.querySelectorAll('.topbar-right > :not([hidden])')].map(box).filter((b) => b.width > 0);
    return {
      bar: box(document.getElementById('topbar')),
      title: box(document.querySelector('.start-title')),
      scrollTop: document.getElementById('startScreen').scrollTop,
      toast: box(document.getElementById('toast')),
      toastFits: document.getElementById('toast').scrollWidth <= document.getElementById('toast').clientWidth,
      docTitle: box(document.getElementById('docTitle')),
      buttons,
    };
  });
}

// Inside the host (version label shown) with a full recent grid, English labels may wrap the
// bar's buttons onto further rows at the default width and do on a narrow window: the start
// screen's first line and the toast keep below the bar however many rows it has.
const PIXEL = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';
const twelveRecents = Array.from({ length: 12 }, (_, i) => ({
  path: `/docs/book-${i + 1}.pdf`, name: `book-${i + 1}.pdf`, ts: 1000 - i, size: 1000, thumb: PIXEL,
}));
for (const viewport of [{ width: 1100, height: 800 }, { width: 640, height: 480 }]) {
  test(`${viewport.width}×${viewport.height}, English: the start title and the toast lie below a wrapped top bar; a long name stays in the toast`, async () => {
    const page = await session.newPage({ viewport, locale: 'en-US' });
    await installFakeBridge(page, {
      version: '2.8.8',
      data: JSON.stringify({ progress: {}, recents: twelveRecents, settings: { locale: 'en' }, migrated: true }),
    });
    assert.equal(await openApp(page, session), 'done');
    const got = await barAndNeighbours(page);
    // At 1100 the English bar wraps or not depending on the machine's fonts; at 640 it always does.
    if (viewport.width < 800) assert.ok(got.bar.bottom > 46, `the buttons wrapped (bar ${got.bar.bottom} high)`);
    assert.equal(got.scrollTop, 0);
    assert.ok(got.title.top >= got.bar.bottom, `title at ${got.title.top}, bar ends at ${got.bar.bottom}`);
    assert.ok(got.toast.top >= got.bar.bottom + 18 - 0.5, `toast at ${got.toast.top}, bar ends at ${got.bar.bottom}`);
    assert.ok(got.toastFits && got.toast.right <= viewport.width, `the long name kept inside the toast ${JSON.stringify(got.toast)}`);
  });
}

test('reading at the default width, the top bar keeps room for the document name; the jump box stays below the bar', async () => {
  const page = await session.newPage({ locale: 'en-US' });
  assert.equal(await openApp(page, session, '?file=/fixtures/pages-12.pdf'), 'done');
  await page.waitForFunction(() => document.getElementById('startScreen').classList.contains('closed'));
  const { docTitle, buttons } = await barAndNeighbours(page);
  assert.ok(docTitle.width >= 100, `document name ${docTitle.width} wide`);
  for (const b of buttons) {
    const apart = docTitle.right <= b.left + 0.5 || b.bottom <= docTitle.top + 0.5 || docTitle.bottom <= b.top + 0.5;
    assert.ok(apart, `the name ${JSON.stringify(docTitle)} clear of ${JSON.stringify(b)}`);
  }
  await page.keyboard.press('Control+g');
  await page.mouse.move(550, 10);
  await page.waitForSelector('#topbar.show');
  const { bar, jump } = await page.evaluate(() => ({
    bar: document.getElementById('topbar').getBoundingClientRect().bottom,
    jump: document.getElementById('jumpBox').getBoundingClientRect().top,
  }));
  assert.ok(jump >= Math.max(60, bar + 14) - 0.5, `jump box at ${jump}, bar ends at ${bar}`);
});

test('under right-to-left each toast reads in its own direction: a Latin notice keeps its ellipsis at the end', async () => {
  const page = await staticPage();
  const cases = [
    // [text, first piece, last piece, the last piece's side]
    ['Big scan 70.pdf · 70 MB…', 'Big', '…', 'right'],
    ['تعذّر فتح book.pdf: الملف غير موجود', 'تعذّر', 'موجود', 'left'],
  ];
  for (const [text, first, last, side] of cases) {
    const got = await page.evaluate(([t, a, b]) => {
      document.documentElement.dir = 'rtl';
      const toast = document.getElementById('toast');
      toast.textContent = t;
      toast.classList.remove('fade-out');
      const node = toast.firstChild;
      const x = (piece) => {
        const range = document.createRange();
        range.setStart(node, t.indexOf(piece));
        range.setEnd(node, t.indexOf(piece) + piece.length);
        return range.getBoundingClientRect().left;
      };
      return { first: x(a), last: x(b) };
    }, [text, first, last]);
    if (side === 'right') assert.ok(got.last > got.first, `${text}: ${JSON.stringify(got)}`);
    else assert.ok(got.last < got.first, `${text}: ${JSON.stringify(got)}`);
  }
});

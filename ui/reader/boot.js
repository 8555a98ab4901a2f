import { store } from './store/store.js';
import { IS_HOSTED, invoke } from './core/env.js';
import { refreshDynamicLabels } from './i18n/labels.js';
import { showAppVersion } from './chrome/version.js';
import { queueLaunchPath, flushPendingLaunchPaths, hasPendingLaunchPaths } from './open/launch.js';
import { autoloadFromQuery } from './open/dev-loader.js';
import { renderRecents } from './recents/recents.js';
import { initI18n } from '../i18n.js';
import { setupLangSelects } from './i18n/locale-select.js';
import { setupLangRequest } from './i18n/lang-request-box.js';
import { setupSupport } from './chrome/support.js';
import { setupPaper } from './paper/switch.js';
import { setupPrint } from './chrome/print.js';
import { paintInterface, firstPictureReady } from './chrome/first-paint.js';
import { traceMark, traceNavigation } from './chrome/start-trace.js';

/** Launch documents: the command-line path joins the paths that "open-pdf" queued meanwhile. */
async function takeLaunchDocuments() {
  try {
    const path = await invoke('take_launch_pdf');
    if (path) queueLaunchPath(path);
  } catch (err) {
    console.error('launch pdf failed', err);
  }
  // With a document to open, the first picture is its first view, not the start screen.
  if (!hasPendingLaunchPaths()) paintInterface();
  await flushPendingLaunchPaths();
  paintInterface();
}

async function runBootSteps() {
  await store.init();
  setupPaper();
  // The first table must be in force before anything that shows text is wired.
  const locale = await initI18n(store.data.settings.locale);
  console.info(`leafmere: language ${locale}`);
  traceMark('language');
  firstPictureReady();
  setupLangSelects();
  setupLangRequest();
  setupSupport();
  setupPrint();
  refreshDynamicLabels();
  renderRecents();
  await showAppVersion();
  if (IS_HOSTED) await takeLaunchDocuments();
  else paintInterface();
  await autoloadFromQuery();
}

/**
 * The boot sequence, started once by the entry module after every listener is attached.
 * A failure of the catalogue ends it at that step; the listeners keep working. The root's
 * data-boot attribute ("done" or "failed") and the console line let tests wait for its end.
 */
export async function start() {
  try {
    await runBootSteps();
    document.documentElement.dataset.boot = 'done';
    console.info('leafmere: boot done');
    traceMark('boot done');
    traceNavigation();
  } catch (err) {
    document.documentElement.dataset.boot = 'failed';
    paintInterface();
    console.error('boot failed', err);
  }
}

// Entry module of the interface: loads the engine (worker set once), keeps the element
// references, attaches every listener, then starts the boot sequence without waiting for
// it, so input and host events that arrive during boot already find their listeners.
import './reader/pdf-engine.js';
import { bindElements } from './reader/dom.js';
import { attachStoreFlushTriggers } from './reader/store.js';
import { start } from './reader/boot.js';
import { attachOpenListeners } from './reader/open-listeners.js';
import { attachLaunchListener } from './reader/launch.js';
import { installPanels } from './reader/panels.js';
import { attachInput } from './reader/input.js';
import { installRecents } from './reader/recents.js';
import { installHome } from './reader/home.js';
import { attachDropListeners } from './reader/drop.js';
import { attachViewControls } from './reader/view-controls.js';
import { installChrome } from './reader/chrome.js';
import { watchTopbarHeight } from './reader/topbar-room.js';

bindElements();
attachStoreFlushTriggers();
attachOpenListeners();
attachLaunchListener();
installPanels();
attachInput();
installRecents();
installHome();
attachDropListeners();
attachViewControls();
installChrome();
watchTopbarHeight();

// Listeners of the buttons, the file input, drag and drop, "open-pdf", the stage, keyboard,
// wheel, pointer, resize and full screen: one attach call per module, added as they land.

start();

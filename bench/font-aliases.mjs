#!/usr/bin/env node
// What the style's two missing font families cost a layout, with and without the aliases the
// host gives fontconfig: in the running reader (the page driver), the root's language is
// changed to each of several languages in turn and a layout forced; WebKit resolves every face
// of the page again for each. Starts alternate between the two, so the machine's load falls on
// both alike. `FONTCONFIG_FILE` given here replaces the host's own file for the "aliased" runs.
//
//   node bench/font-aliases.mjs [rounds] [FONTCONFIG_FILE]
import { loadavg } from 'node:os';
import { startDesktop } from '../tests/app/harness.mjs';
import { launchDriven } from '../tests/app/page-driver.mjs';
import { median } from './stats.mjs';

const ROUNDS = Number(process.argv[2]) || 3;
const CONFIG = process.argv[3];
const BOOT_DONE = /CONSOLE \w+ leafmere: boot done/;
const RELAYOUTS = `
  const root = document.documentElement;
  const out = [];
  for (const lang of ['fr', 'ru', 'es', 'hi', 'pt-BR', 'en']) {
    root.lang = lang;
    const t0 = performance.now();
    void document.body.offsetHeight;
    document.querySelectorAll('#viewport *').forEach((el) => el.getBoundingClientRect());
    out.push(performance.now() - t0);
  }
  return out;
`;
const runs = { plain: [], aliased: [] };
const desk = await startDesktop();
try {
  for (let round = 0; round < ROUNDS; round++) {
    for (const kind of ['plain', 'aliased']) {
      const env = { LANG: 'en_US.UTF-8', LANGUAGE: 'en' };
      if (kind === 'plain') env.LEAFMERE_FONT_ALIASES = '0';
      else if (CONFIG) env.FONTCONFIG_FILE = CONFIG;
      const app = launchDriven(desk, [], { env });
      try {
        await app.waitForConsole(BOOT_DONE, { timeout: 120000 });
        runs[kind].push(...(await app.evaluate(RELAYOUTS, { timeout: 60000 })));
      } finally {
        await app.stop();
      }
      process.stderr.write(`font-aliases: round ${round + 1} ${kind} (load ${loadavg()[0].toFixed(1)})\n`);
    }
  }
} finally {
  await desk.stop();
}
console.log(`relayout after a language change, median of ${runs.plain.length}: without aliases ${median(runs.plain).toFixed(1)} ms, with ${median(runs.aliased).toFixed(1)} ms (load ${loadavg()[0].toFixed(1)})`);

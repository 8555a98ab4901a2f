// Runs script in the page of a reader started as build/leafmere_page_driver (the reader plus a
// FIFO for test scripts, tests/app/page_driver.cpp), on a harness desktop:
//
//   const app = await launchDriven(desk, [pdfPath]);
//   await app.waitForConsole(BOOT_DONE);
//   const route = await app.evaluate('return __LEAFMERE__.bytes.route();');
//
// `evaluate(body)` runs `body` as an async function in the page and answers its JSON value;
// it rejects with the page's error.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { appendFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { LEAFMERE_BIN } from './harness.mjs';

export const PAGE_DRIVER_BIN = process.env.LEAFMERE_PAGE_DRIVER_BIN || join(dirname(LEAFMERE_BIN), 'leafmere_page_driver');

let fifos = 0;

export function launchDriven(desk, args = [], options = {}) {
  const fifo = join(desk.root, `page-driver-${++fifos}`);
  execFileSync('mkfifo', [fifo]);
  const app = desk.launch(args, {
    ...options,
    bin: options.bin ?? PAGE_DRIVER_BIN,
    env: { ...options.env, LEAFMERE_PAGE_DRIVER: fifo },
  });
  let next = 0;
  app.evaluate = async (body, { timeout = 60000 } = {}) => {
    const id = ++next;
    await appendFile(fifo, JSON.stringify({ id, script: body }) + '\n');
    const line = await app.waitForConsole(new RegExp(`^PAGE-EVAL ${id} `), { timeout });
    const [, status, text] = /^PAGE-EVAL \d+ (ok|error) (.*)$/.exec(line);
    if (status === 'error') throw new Error(text);
    return JSON.parse(text);
  };
  return app;
}

/** The pid of the reader's web process (WebKit's WebKitWebProcess, a child of the reader). */
export function webProcessOf(appPid) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const [, comm, rest] = /^\d+ \((.*)\) (.*)$/s.exec(readFileSync(`/proc/${entry}/stat`, 'utf8'));
      if (Number(rest.split(' ')[1]) === appPid && comm.startsWith('WebKitWebProces')) return Number(entry);
    } catch {
      // gone meanwhile
    }
  }
  return null;
}

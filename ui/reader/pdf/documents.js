// Parsing documents with the engine, and releasing the ones the reader has left.
// PDF.js keeps a document's bytes and parsed objects in its worker until the document is
// destroyed, so a replaced document has to be let go explicitly, or every opening of a large
// file would add to the worker's memory for the life of the page.

import './stream-iterator.js';
import { startEngine, pdfWorker, renewWorker } from './engine.js';
import { PDF_OPTIONS } from '../core/constants.js';
import { releaseMemory } from '../core/env.js';

// How long the worker must have had no document before it is renewed: a run of lazy
// thumbnails, each a document of its own, renews it once, not once a thumbnail.
const RENEW_AFTER_MS = 2000;
const RELEASE_AFTER_RENEW_MS = 1000;

// Loading tasks whose destruction has not ended: while one is left the worker stays.
const live = new Set();
let renewTimer = null;

function renewWhenUnused() {
  clearTimeout(renewTimer);
  renewTimer = setTimeout(() => {
    if (live.size !== 0) return;
    renewWorker();
    // The page's own side of the documents just destroyed is garbage now, but the engine would
    // collect it only once the next document had grown the heap again. A moment later, so the
    // old worker's thread has ended and what it held is free too.
    setTimeout(() => {
      if (live.size === 0) releaseMemory();
    }, RELEASE_AFTER_RENEW_MS);
  }, RENEW_AFTER_MS);
}

/** Destroys a parsed document (or a failed parse) through its loading task; the worker follows once none is left. */
export async function destroyTask(task) {
  try {
    await task.destroy();
  } finally {
    live.delete(task);
    if (live.size === 0) renewWhenUnused();
  }
}

/**
 * Parses a document from bytes in memory, with the reader's engine options. The engine may
 * take the buffer over; the caller must not touch the bytes afterwards. A failed parse
 * releases what the engine had set up for it.
 * With `onPassword(update, reason, cancel)` a locked document waits, bytes and all, in this one
 * loading task for the password; `cancel` ends the task and the parse fails.
 * @param {Uint8Array} bytes
 */
export async function parsePdf(bytes, { onPassword } = {}) {
  const pdfjsLib = await startEngine();
  const task = pdfjsLib.getDocument({ ...PDF_OPTIONS, data: bytes, worker: pdfWorker() });
  live.add(task);
  // The engine's promise need not settle once its task is destroyed mid-request: the cancel
  // ends the wait itself.
  let cancel;
  const cancelled = new Promise((resolve, reject) => { cancel = () => reject(new Error('password request cancelled')); });
  // The last answer handed to the engine is the one that opened the document.
  let given = null;
  const give = (update) => (answer) => {
    given = answer;
    update(answer);
  };
  if (onPassword) task.onPassword = (update, reason) => onPassword(give(update), reason, cancel);
  try {
    const doc = await Promise.race([task.promise, cancelled]);
    if (given !== null) passwords.set(doc, given);
    return doc;
  } catch (err) {
    destroyTask(task).catch(() => {});
    throw err;
  }
}

// Each locked document's password, in memory only and for as long as the document is open:
// printing hands it to the host, whose print job decrypts the pages as it draws them.
const passwords = new WeakMap();

/** The password `doc` was opened with, or null for a document that needed none. */
export function documentPassword(doc) {
  return passwords.get(doc) ?? null;
}

/** The engine's error for a document that cannot be opened without a password. */
export function isPasswordError(err) {
  return err?.name === 'PasswordException';
}

// Documents still in use by work that has not finished (an opening, its thumbnail): a retired
// document is destroyed only once the last such use has ended.
const holds = new Map();
const retired = new WeakSet();

function destroyQuietly(doc) {
  passwords.delete(doc);
  Promise.resolve()
    .then(() => destroyTask(doc.loadingTask)) // PDF.js 6 destroys a document through its loading task
    .catch((err) => console.warn('release document failed', err));
}

/** Marks `doc` as in use until the matching releaseDocument. */
export function holdDocument(doc) {
  if (doc) holds.set(doc, (holds.get(doc) ?? 0) + 1);
}

/** Ends one use of `doc`; a retired document goes once nothing holds it. */
export function releaseDocument(doc) {
  if (!doc || !holds.has(doc)) return;
  const left = holds.get(doc) - 1;
  if (left > 0) {
    holds.set(doc, left);
    return;
  }
  holds.delete(doc);
  if (retired.has(doc)) destroyQuietly(doc);
}

/** The reader has left `doc` for good: destroy it now, or when its last use ends. */
export function retireDocument(doc) {
  if (!doc || retired.has(doc)) return;
  retired.add(doc);
  if (!holds.has(doc)) destroyQuietly(doc);
}

/** True once `doc` has been retired (it must not be shown again). */
export function isRetired(doc) {
  return retired.has(doc);
}

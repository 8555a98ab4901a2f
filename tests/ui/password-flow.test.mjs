// The password flow against the engine's own callback: the real PDF.js (run in node) opening the
// locked fixtures, with the user's answers scripted.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import * as pdfjs from '../../node_modules/pdfjs-dist/legacy/build/pdf.mjs';
import {
  createPasswordFlow, isEncryptionFailure, NEED_PASSWORD, INCORRECT_PASSWORD,
} from '../../ui/reader/open/password-flow.js';

const FIXTURES = join(import.meta.dirname, '../fixtures/out');

/**
 * Opens a fixture the way the reader does: the flow answers the engine's requests from
 * `answers` (a text, null for Cancel, or an Error for a box that fails), and a cancel ends the
 * loading task. Answers what the user was asked and how the opening ended.
 */
async function open(name, answers) {
  const task = pdfjs.getDocument({ data: new Uint8Array(readFileSync(join(FIXTURES, name))), verbosity: 0 });
  const asked = [];
  const flow = createPasswordFlow(async (wrong) => {
    asked.push(wrong ? 'wrong' : 'need');
    const next = answers.shift();
    if (next instanceof Error) throw next;
    return next;
  });
  let cancel;
  const cancelled = new Promise((resolve) => { cancel = () => resolve('cancelled'); });
  task.onPassword = (update, reason) => flow.onPassword(update, reason, cancel);
  const outcome = await Promise.race([
    task.promise.then((doc) => `opened ${doc.numPages}`, (err) => err),
    cancelled,
  ]);
  await task.destroy().catch(() => {});
  return { asked, outcome, locked: flow.asked, gaveUp: flow.cancelled };
}

test('the engine asks, the flow answers: need, wrong, right, cancel', async () => {
  const cases = [
    // name, answers, what the user is asked, how it ends, locked, cancelled
    ['encrypted-user.pdf', ['secret'], ['need'], 'opened 12', true, false],
    // An empty answer is no password at all to the engine: it asks as at first, not "wrong".
    ['encrypted-user.pdf', ['nope', '', 'Secret', 'secret'], ['need', 'wrong', 'need', 'wrong'], 'opened 12', true, false],
    ['encrypted-user.pdf', [null], ['need'], 'cancelled', true, true],
    ['encrypted-user.pdf', ['nope', null], ['need', 'wrong'], 'cancelled', true, true],
    ['encrypted-user.pdf', [new Error('no box')], ['need'], 'cancelled', true, true],
    ['encrypted-rc4.pdf', ['wrong', 'secret'], ['need', 'wrong'], 'opened 12', true, false],
    // An owner password alone locks nothing: the document opens unasked and is not locked.
    ['encrypted-owner.pdf', [], [], 'opened 12', false, false],
    ['pages-12.pdf', [], [], 'opened 12', false, false],
  ];
  for (const [name, answers, asked, outcome, locked, gaveUp] of cases) {
    const got = await open(name, [...answers]);
    assert.deepEqual(got, { asked, outcome, locked, gaveUp }, `${name} ${JSON.stringify(answers)}`);
  }
});

test('the reasons are the engine\'s own', () => {
  assert.equal(NEED_PASSWORD, pdfjs.PasswordResponses.NEED_PASSWORD);
  assert.equal(INCORRECT_PASSWORD, pdfjs.PasswordResponses.INCORRECT_PASSWORD);
});

test('an encryption the engine cannot use is told apart from a corrupt file', async () => {
  const failure = async (name) => {
    const task = pdfjs.getDocument({ data: new Uint8Array(readFileSync(join(FIXTURES, name))), verbosity: 0 });
    try {
      await task.promise;
      return null;
    } catch (err) {
      return err;
    } finally {
      await task.destroy().catch(() => {});
    }
  };
  assert.equal(isEncryptionFailure(await failure('encrypted-unknown-handler.pdf')), true);
  // Without a flow the engine fails a locked document with its password error.
  assert.equal(isEncryptionFailure(await failure('encrypted-user.pdf')), true);
  for (const name of ['corrupt.pdf', 'truncated.pdf', 'notes.pdf']) {
    assert.equal(isEncryptionFailure(await failure(name)), false, name);
  }
});

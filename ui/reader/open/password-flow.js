// Answering the engine's password requests for one opening. The engine calls back with the
// reason it wants a password (none given yet, or the last one was wrong); the flow asks the user
// and hands the answer straight on, or ends the loading when the user cancels. Nothing here keeps
// a password: each answer goes to the engine and is dropped. No DOM, so node checks it.

/** The engine's reasons (PDF.js `PasswordResponses`). */
export const NEED_PASSWORD = 1;
export const INCORRECT_PASSWORD = 2;

/**
 * The flow of one loading task.
 * @param {(wrong: boolean) => Promise<string|null>} ask asks the user; null means Cancel
 * @returns {{ onPassword: Function, readonly asked: boolean, readonly cancelled: boolean }}
 *   `onPassword(update, reason, cancel)`: the engine's callback, with `cancel` ending the task.
 *   `asked`: the document needed a password (it is locked). `cancelled`: the user gave up.
 */
export function createPasswordFlow(ask) {
  let asked = false;
  let cancelled = false;
  async function onPassword(update, reason, cancel) {
    if (cancelled) return;
    asked = true;
    let answer = null;
    try {
      answer = await ask(reason === INCORRECT_PASSWORD);
    } catch {
      // A box that cannot ask leaves the document closed, as a Cancel would.
      answer = null;
    }
    if (typeof answer !== 'string') {
      cancelled = true;
      cancel();
      return;
    }
    update(answer);
  }
  return {
    onPassword,
    get asked() { return asked; },
    get cancelled() { return cancelled; },
  };
}

// The engine's own texts when it meets a security handler or crypt filter it cannot use; its
// error then carries no kind of its own beyond "unknown error".
const ENCRYPTION_FAILURE = /crypt/i;

/**
 * True when the engine failed on the document's encryption itself: a password it was not given
 * (no flow was attached), or a security handler it does not support. Such a document is
 * encrypted and cannot be opened here, which is not the same as a corrupt file.
 */
export function isEncryptionFailure(err) {
  if (err?.name === 'PasswordException') return true;
  return err?.name === 'UnknownErrorException' && ENCRYPTION_FAILURE.test(String(err.message ?? ''));
}

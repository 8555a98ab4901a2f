// The language request message, its mail address and the order of the sending steps.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildLangRequestMessage, langRequestMailto, submitLangRequest, APP_VERSION } from '../../ui/lang-request.js';
import { LANG_REQUEST_MAIL, PRODUCT_DOMAIN } from '../../ui/addresses.js';

test('message: five lines with a note, four without, every field trimmed', () => {
  assert.equal(
    buildLangRequestMessage('  Thai ', ' north only ', 'en'),
    [
      `[Leafmere / ${PRODUCT_DOMAIN} — language request]`,
      'Desired language: Thai',
      'Current UI: en',
      `App version: ${APP_VERSION}`,
      'Note: north only',
    ].join('\n'),
  );
  for (const note of ['', '   ', undefined, null]) {
    const lines = buildLangRequestMessage('Thai', note, 'fr').split('\n');
    assert.equal(lines.length, 4, JSON.stringify(note));
    assert.equal(lines[2], 'Current UI: fr');
  }
  assert.equal(APP_VERSION, '2.6.0');
});

test('mailto: subject and body percent-encoded as URI components', () => {
  const url = langRequestMailto('Leafmere language request: Thai', 'a b\nc&d=é(!)');
  assert.equal(
    url,
    `mailto:${LANG_REQUEST_MAIL}?subject=Leafmere%20language%20request%3A%20Thai&body=a%20b%0Ac%26d%3D%C3%A9(!)`,
  );
  assert.equal(LANG_REQUEST_MAIL, 'languages@leafmere.example');
});

/** Runs submitLangRequest with recording callbacks; clipboard may be told to refuse. */
async function submit(fields, { clipboardRefuses = false } = {}) {
  const steps = [];
  const result = await submitLangRequest({
    uiLocale: 'en',
    mailSubject: (lang) => `Leafmere language request: ${lang}`,
    onEmpty: () => steps.push(['empty']),
    onDone: () => steps.push(['done']),
    persist: (record) => steps.push(['persist', record]),
    clipboard: {
      writeText: async (text) => {
        steps.push(['clipboard', text]);
        if (clipboardRefuses) throw new DOMException('denied', 'NotAllowedError');
      },
    },
    navigate: (url) => steps.push(['navigate', url]),
    now: () => 1700000000000,
    ...fields,
  });
  return { result, steps };
}

test('sending: record, clipboard, mail, then done, in that order', async () => {
  const { result, steps } = await submit({ language: '  Thai ', note: ' north only ' });
  assert.equal(result, true);
  assert.deepEqual(steps.map(([name]) => name), ['persist', 'clipboard', 'navigate', 'done']);
  assert.deepEqual(steps[0][1], { lang: 'Thai', note: 'north only', ui: 'en', ts: 1700000000000 });
  const message = buildLangRequestMessage('Thai', 'north only', 'en');
  assert.equal(steps[1][1], message);
  assert.equal(steps[2][1], langRequestMailto('Leafmere language request: Thai', message));
});

test('a refused clipboard still opens the mail; a blank language does nothing but say so', async () => {
  const refused = await submit({ language: 'Thai', note: '' }, { clipboardRefuses: true });
  assert.equal(refused.result, true);
  assert.deepEqual(refused.steps.map(([name]) => name), ['persist', 'clipboard', 'navigate', 'done']);
  assert.deepEqual(refused.steps[0][1].note, '');

  for (const language of ['', '   ', undefined]) {
    const blank = await submit({ language, note: 'x' });
    assert.equal(blank.result, false);
    assert.deepEqual(blank.steps, [['empty']], JSON.stringify(language));
  }
});

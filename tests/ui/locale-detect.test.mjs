// Start-language guesses: the system's preferred languages and the geo trace reply.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  COUNTRY_TO_LOCALE,
  browserLocale,
  countryFromTrace,
  geoLocale,
} from '../../ui/locale-detect.js';

test('browserLocale: the first preferred language we offer, by its primary subtag', () => {
  const cases = [
    [{ languages: ['de-DE', 'fr-FR'] }, 'fr'],
    [{ languages: ['zh-TW'] }, 'zh'],
    [{ languages: ['pt-PT', 'en-US'] }, 'pt'],
    [{ languages: ['', 'EN-gb'] }, 'en'],
    [{ languages: ['de-DE'], language: 'fr' }, null], // the list wins over the single language
    [{ languages: [], language: 'ur-PK' }, 'ur'],
    [{ language: 'ar' }, 'ar'],
    [{ languages: ['zh-Hant-TW'] }, 'zh'],
    [{ languages: [], language: '' }, null],
    [undefined, null],
  ];
  for (const [nav, want] of cases) assert.equal(browserLocale(nav ?? null), want, JSON.stringify(nav));
});

test('country table: 70 codes, each to one of the ten locales', () => {
  assert.equal(Object.keys(COUNTRY_TO_LOCALE).length, 70);
  const sample = { CN: 'zh', TW: 'zh', IN: 'hi', MX: 'es', PR: 'es', CM: 'fr', SD: 'ar', BD: 'bn', BR: 'pt', UZ: 'ru', PK: 'ur', PH: 'en' };
  for (const [code, loc] of Object.entries(sample)) assert.equal(COUNTRY_TO_LOCALE[code], loc, code);
});

test('trace reply: the country of the line that begins with loc=', () => {
  const cases = [
    ['fl=1\nh=x\nip=1.2.3.4\nts=1\nloc=BR\ntls=TLSv1.3\n', 'BR'],
    ['loc=AT\r\nwarp=off\r\n', 'AT'],
    ['colo=FRA\nxloc=DE\n', null],
    ['fl=1\nh=x\n', null],
    ['', null],
  ];
  for (const [text, want] of cases) assert.equal(countryFromTrace(text), want, JSON.stringify(text));
});

const reply = (body) => async () => new Response(body, { status: 200 });

test('geoLocale: the locale of the reported country, else none, never an error', async () => {
  assert.equal(await geoLocale({ fetchImpl: reply('ip=x\nloc=BR\n') }), 'pt');
  assert.equal(await geoLocale({ fetchImpl: reply('ip=x\nloc=AT\n') }), null);
  assert.equal(await geoLocale({ fetchImpl: reply('<html>oops</html>') }), null);
  assert.equal(await geoLocale({ fetchImpl: async () => { throw new TypeError('Failed to fetch'); } }), null);
  const brokenBody = async () => ({ text: async () => { throw new Error('stream broke'); } });
  assert.equal(await geoLocale({ fetchImpl: brokenBody }), null);
});

test('geoLocale: gives up when no response arrives in time, but reads a slow body to the end', async () => {
  let signal;
  const hang = (url, init) => new Promise((_, reject) => {
    signal = init.signal;
    init.signal.addEventListener('abort', () => reject(init.signal.reason));
  });
  assert.equal(await geoLocale({ fetchImpl: hang, timeoutMs: 30 }), null);
  assert.equal(signal.aborted, true);

  const slowBody = async () => ({ text: () => new Promise((resolve) => setTimeout(() => resolve('loc=FR\n'), 80)) });
  assert.equal(await geoLocale({ fetchImpl: slowBody, timeoutMs: 30 }), 'fr');
});

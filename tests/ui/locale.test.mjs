// The order in which the start language is chosen: stored choice, system languages, geo
// lookup, English; with the real tables read from ui/locales.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { initI18n, getLocale, t } from '../../ui/i18n.js';

globalThis.fetch = async (url) => new Response(await readFile(fileURLToPath(url)), { status: 200 });

/** initI18n with detectors that record whether they were asked. */
async function start(saved, { system = null, geo = null } = {}) {
  const asked = [];
  const chosen = await initI18n(saved, {
    browserLocale: () => { asked.push('system'); return system; },
    geoLocale: async () => { asked.push('geo'); return geo; },
  });
  return { chosen, asked };
}

test('start language: stored, else system, else geo, else English; the network only as a last guess', async () => {
  const cases = [
    ['stored choice wins, nothing detected', 'ur', { system: 'fr', geo: 'pt' }, 'ur', []],
    ['stored value we do not offer: detection', 'de', { system: 'fr' }, 'fr', ['system']],
    ['no stored value: system language, no lookup', undefined, { system: 'zh', geo: 'pt' }, 'zh', ['system']],
    ['no system language we offer: geo', null, { geo: 'pt' }, 'pt', ['system', 'geo']],
    ['nothing found: English', '', {}, 'en', ['system', 'geo']],
  ];
  for (const [name, saved, detect, want, asked] of cases) {
    const got = await start(saved, detect);
    assert.equal(got.chosen, want, name);
    assert.equal(getLocale(), want, name);
    assert.deepEqual(got.asked, asked, name);
  }
  // The table is in force, not just the id.
  await start('fr');
  assert.equal(t('btnOpen'), JSON.parse(await readFile(new URL('../../ui/locales/fr.json', import.meta.url))).btnOpen);
});

// Helpers that need no page: the progress record accessor, the indicator text
// and the environment outside the host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { state } from '../../ui/reader/core/state.js';
import { store } from '../../ui/reader/store/store.js';
import { docState } from '../../ui/reader/store/progress.js';
import { indicatorText } from '../../ui/reader/view/indicator.js';
import { IS_HOSTED, host, invoke, listenHost } from '../../ui/reader/core/env.js';

test('docState: none without a document; creates an empty record once one is open, keeps an existing one', (t) => {
  t.after(() => { state.docId = null; store.data.progress = {}; });
  store.data.progress = {};
  assert.equal(docState(), null);
  assert.deepEqual(store.data.progress, {});

  state.docId = 'Guide.pdf|1048576';
  const record = docState();
  assert.deepEqual(record, {});
  // Created even though the caller writes nothing, and the same object on the next call.
  assert.equal(store.data.progress['Guide.pdf|1048576'], record);
  assert.equal(docState(), record);

  store.data.progress['Other.pdf|10'] = { page: 37, zoom: 1.5, ts: 1 };
  state.docId = 'Other.pdf|10';
  assert.deepEqual(docState(), { page: 37, zoom: 1.5, ts: 1 });
});

test('indicator text for single pages and spreads', () => {
  const cases = [
    [[1], 1, '1 / 1'],
    [[7], 120, '7 / 120'],
    [[1], 4, '1 / 4'], // a spread view's cover stands alone
    [[2, 3], 4, '2-3 / 4'],
    [[4], 4, '4 / 4'], // last page without partner
  ];
  for (const [pages, count, text] of cases) assert.equal(indicatorText(pages, count), text);
});

test('outside the host: no bridge, commands refused without being sent, events never come', async () => {
  assert.equal(IS_HOSTED, false);
  assert.equal(host, null);
  await assert.rejects(invoke('load_data'), /unavailable in a plain browser/);
  const unlisten = await listenHost('open-pdf', () => assert.fail('no event expected'));
  assert.equal(typeof unlisten, 'function');
});

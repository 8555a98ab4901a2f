// The event channel delivers synchronously, in subscription order, and one failing listener
// neither stops the others nor reaches the sender.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { on, off, emit } from '../../ui/reader/core/events.js';

test('emit reaches every listener in order before it returns; failures are logged, not thrown', async (t) => {
  const logged = [];
  t.mock.method(console, 'error', (label) => logged.push(label));
  const heard = [];
  const first = (payload) => heard.push(['first', payload]);
  on('t-order', first);
  on('t-order', () => { throw new Error('boom'); });
  on('t-order', async () => { throw new Error('later'); });
  on('t-order', (payload) => heard.push(['last', payload]));

  emit('t-order', 7);
  assert.deepEqual(heard, [['first', 7], ['last', 7]]);
  await new Promise((resolve) => setImmediate(resolve));
  assert.deepEqual(logged, ['t-order listener failed', 't-order listener failed']);

  off('t-order', first);
  emit('t-order', 8);
  assert.deepEqual(heard.at(-1), ['last', 8]);
  assert.equal(heard.filter(([who]) => who === 'first').length, 1);
  emit('t-nobody-listens');
});

test('a listener that subscribes another during delivery does not run it in the same emit', () => {
  const heard = [];
  on('t-grow', () => { heard.push('a'); on('t-grow', () => heard.push('b')); });
  emit('t-grow');
  assert.deepEqual(heard, ['a']);
});

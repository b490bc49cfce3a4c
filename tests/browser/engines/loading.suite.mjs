// A page's load in every engine: its compressed page and scripts under
// their hash, and the page's word that it has loaded, which keeps a new
// session past its provisional time with no request of the reader's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ENGINES, forEachEngine } from './index.mjs';

forEachEngine(ENGINES, { form: 'events', args: ['--provisional-timeout', '1'] }, (fixture) => {
  test('a new session outlives its provisional time with no tap', () => fixture.withPhone(async (phone) => {
    await phone.waitFor(() => document.readyState === 'complete');
    await phone.evaluate(() => { window.survivor = 'no page load'; });
    // Past the server's provisional second, and its sweep.
    await new Promise((r) => setTimeout(r, 2500));
    await phone.tap('#TAP');
    await phone.waitFor(() => document.getElementById('STATUS').textContent === 'clicked 1');
    assert.equal(await phone.evaluate(() => window.survivor), 'no page load');
  }));
});

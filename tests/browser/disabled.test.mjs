// Controls disabled at the server, in a real browser: the page still offers
// a button and a switch that a handler has just disabled, and a stale or
// forged request (a callback, a full submit, a posted value) makes no
// handler run and changes nothing, while the session goes on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browserAndServer, tap, withPhone } from './harness.mjs';

const fixture = browserAndServer({ form: 'disabled' });

const serverLog = async (page) => {
  const text = (await page.locator('#LOG').textContent()).trim();
  return text ? text.split(' | ') : [];
};

// A tap on PING, then its entry in the log: every request queued before it
// has been answered by then.
async function ping(page, count) {
  await tap(page.locator('#PING span.button'));
  await page.waitForFunction((n) => document.getElementById('LOG').textContent.split('ping').length - 1 === n, count);
}

test('a disabled control fires nothing and takes no value, by callback, submit or posted value', async () => {
  await withPhone(fixture.browser, fixture.server.url, async ({ page }) => {
    await tap(page.locator('#LOCK span.button'));
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('locked'));

    // Forged callbacks of both, as the page's own script would send them.
    const answers = [];
    page.on('response', (r) => { if (r.url().endsWith('/$/callback')) answers.push(r.status()); });
    await page.evaluate(() => {
      processAjaxEvent('onClick', GUARDEDIWCL, 'GUARDED.DoOnAsyncButtonClick', true, null, true);
      processAjaxEvent('onClick', SWITCH1IWCL, 'SWITCH1.DoOnAsyncButtonClick', true, null, true);
    });
    // A forged value of the switch, carried by another control's request.
    await page.evaluate(() => {
      FindElem('SWITCH1_INPUT').value = 'true';
      window.ChangedControls += 'SWITCH1,';
    });
    await ping(page, 1);
    assert.deepEqual(await serverLog(page), ['locked (off)', 'ping (off)']);
    assert.deepEqual(answers.slice(0, 2), [200, 200]);

    // Forged full submits, each with a value for the switch.
    for (const [name, value] of [['GUARDED', ''], ['SWITCH1', 'true']]) {
      await Promise.all([
        page.waitForNavigation(),
        page.evaluate(([n, v]) => {
          FindElem('SWITCH1_INPUT').value = 'true';
          window.ChangedControls += 'SWITCH1,';
          SubmitClick(n, v, true, '');
        }, [name, value]),
      ]);
      assert.deepEqual(await serverLog(page), ['locked (off)', 'ping (off)']);
    }

    // The session goes on: the page answers as before.
    await ping(page, 2);
    assert.deepEqual(await serverLog(page), ['locked (off)', 'ping (off)', 'ping (off)']);
  });
});

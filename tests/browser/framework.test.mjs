// The framework's request cycle in a real browser: the page and its script
// files, full submits, asynchronous callbacks and their queue, and the
// client helpers, against the forms of tapkit-test-server.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { idle, launchBrowser, openPhone, screenshot, serverLog, startServer, tap } from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// What the server received, as the form's LOG label shows it.

const tapkitErrors = (errors) => errors.filter((e) => e.startsWith('tapkit:'));

describe('page', () => {
  let server;
  before(async () => { server = await startServer({ form: 'scripts' }); });
  after(async () => { await server?.stop(); });

  test('loads the runtime, then each script file once in the order first asked, before the init code', async () => {
    const { context, page, errors } = await openPhone(browser, server.url);
    try {
      const head = await page.$$eval('head script[src]', (els) => els.map((e) => new URL(e.src).pathname));
      assert.deepEqual(head, ['/$/tapkit.js', '/$/test/first.js', '/$/test/second.js']);
      assert.equal(await page.locator('body script[src]').count(), 0);
      // Each file ran once, after the runtime; init code of both users ran after every file.
      assert.deepEqual(await page.evaluate(() => window.tkLoaded), ['first:function', 'second']);
      assert.deepEqual(await page.evaluate(() => window.tkInit),
        ['USERS1:first:function,second', 'USERS2:first:function,second']);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('IWCL objects name their control, and HookEvent listens on its element', async () => {
    const { context, page, errors } = await openPhone(browser, server.url);
    try {
      assert.deepEqual(await page.evaluate(() => ({
        name: USERS2IWCL.name,
        element: USERS2IWCL.element() === document.getElementById('USERS2'),
        same: IW.control('USERS2') === USERS2IWCL,
        hooked: USERS2IWCL.HookEvent('onclick', function () { window.hookedOn = this.id; }),
      })), { name: 'USERS2', element: true, same: true, hooked: true });
      await tap(page.locator('#USERS2'));
      await page.waitForFunction(() => window.hookedOn === 'USERS2');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('request cycle', () => {
  let server;
  before(async () => { server = await startServer({ form: 'events' }); });
  after(async () => { await server?.stop(); });

  async function phone(fn) {
    const p = await openPhone(browser, server.url);
    try {
      await fn(p);
    } finally {
      await p.context.close();
    }
  }

  test('a full submit applies the listed values, then calls Submit with the posted value', () => phone(async ({ page, errors }) => {
    await Promise.all([
      page.waitForNavigation(),
      page.evaluate(() => {
        if (!containsName('HIDDEN')) window.ChangedControls += 'HIDDEN,';
        FindElem('HIDDEN_INPUT').value = 'a b&c=d%';
        FindElem('NUM_INPUT').value = 'not listed, never applied';
        SubmitClick('HIDDEN', 'hello', true, '');
      }),
    ]);
    assert.deepEqual(await serverLog(page), ['SetValue(HIDDEN=a b&c=d%)', 'Submit(HIDDEN=hello)']);
    assert.equal(await page.evaluate(() => window.ChangedControls), '');
    assert.deepEqual(errors, []);
  }));

  test('a second SubmitClick while the first is under way is ignored', () => phone(async ({ page }) => {
    await Promise.all([
      page.waitForNavigation(),
      page.evaluate(() => [SubmitClick('HIDDEN', 'one', true, ''), SubmitClick('HIDDEN', 'two', true, '')]),
    ]);
    assert.deepEqual(await serverLog(page), ['Submit(HIDDEN=one)']);
  }));

  test('a full submit waits for the callbacks queued before it', () => phone(async ({ page }) => {
    await Promise.all([
      page.waitForNavigation(),
      page.evaluate(() => {
        processAjaxEvent('slow q1', TAPIWCL, 'TAP.DoEcho', true, null, true);
        processAjaxEvent('q2', TAPIWCL, 'TAP.DoEcho', true, null, true);
        SubmitClick('HIDDEN', 'last', true, '');
      }),
    ]);
    assert.deepEqual((await serverLog(page)).filter((e) => !e.startsWith('SetValue')),
      ['DoEcho(slow q1)', 'DoEcho(q2)', 'Submit(HIDDEN=last)']);
  }));

  test('a tap posts the listed values and the sender field, runs the callback, then applies its updates in place', () => phone(async ({ page, errors }) => {
    await page.evaluate(() => { window.survivor = 'no page load'; });
    await page.locator('#EDIT1').fill('typed text');
    assert.equal(await page.evaluate(() => window.ChangedControls), 'EDIT1,');
    await tap(page.locator('#TAP'));
    await page.waitForFunction(() => document.getElementById('STATUS').textContent === 'clicked 1');
    await idle(page);

    // NUM was not listed, so its field did not travel; TAP's own field did.
    assert.deepEqual(await serverLog(page),
      ['SetValue(TAP=tap-0)', 'DoClick(onClick from TAP, EDIT1=typed text)']);
    // The handler's scripts ran in order before the label's update, then TAP's own update script.
    assert.deepEqual(await page.evaluate(() => window.order), ['first', 'second:idle', 'render:TAP']);
    assert.deepEqual(await page.evaluate(() => ({
      survivor: window.survivor,
      changed: window.ChangedControls,
      global: typeof tkQueued === 'function' && tkQueued(),
      tapLeft: document.getElementById('TAP').style.left,
      tapHint: document.getElementById('TAP').title,
      editDisabled: document.getElementById('EDIT1').disabled,
      editValue: document.getElementById('EDIT1').value,
    })), {
      survivor: 'no page load',
      changed: '',
      global: 'global',
      tapLeft: '15px',
      tapHint: 'tapped 1',
      editDisabled: true,
      editValue: 'typed text',
    });
    await screenshot(page, 'framework-after-callback');
    assert.deepEqual(errors, []);
  }));

  test('callbacks go out one at a time, in order, each with the values of its own call', () => phone(async ({ page, errors }) => {
    await page.evaluate(() => {
      const realFetch = window.fetch;
      window.fetch = (url, init) => {
        window.order.push('send ' + new URLSearchParams(init.body).get('IW_Event'));
        return realFetch(url, init);
      };
      for (const ev of ['e1', 'e2', 'e3']) {
        if (!containsName('HIDDEN')) window.ChangedControls += 'HIDDEN,';
        FindElem('HIDDEN').value = 'v' + ev;
        processAjaxEvent(ev, TAPIWCL, 'TAP.DoEcho', true, null, true);
      }
    });
    await idle(page);
    assert.deepEqual(await page.evaluate(() => window.order),
      ['send e1', 'applied e1', 'send e2', 'applied e2', 'send e3', 'applied e3']);
    assert.deepEqual((await serverLog(page)).filter((e) => !e.startsWith('SetValue(TAP')), [
      'SetValue(HIDDEN=ve1)', 'DoEcho(e1)', 'SetValue(HIDDEN=ve2)', 'DoEcho(e2)', 'SetValue(HIDDEN=ve3)', 'DoEcho(e3)',
    ]);
    assert.deepEqual(errors, []);
  }));

  test('a value the control refuses: an error naming it, no event, and the next request goes on', () => phone(async ({ page, errors }) => {
    await page.evaluate(() => {
      window.ChangedControls += 'NUM,';
      FindElem('NUM').value = 'abc';
      processAjaxEvent('bad', TAPIWCL, 'TAP.DoEcho', true, null, true);
      window.ChangedControls += 'NUM,';
      FindElem('NUM').value = '7';
      processAjaxEvent('good', TAPIWCL, 'TAP.DoEcho', true, null, true);
    });
    await idle(page);
    const failures = tapkitErrors(errors);
    assert.equal(failures.length, 1, failures.join('\n'));
    assert.match(failures[0], /^tapkit: callback TAP\.DoEcho failed: 400 Invalid value for control NUM: .*abc/);
    assert.deepEqual(await page.evaluate(() => window.order), ['applied good']);
    assert.deepEqual(await serverLog(page), ['SetValue(NUM=7)', 'SetValue(TAP=tap-0)', 'DoEcho(good)']);

    // The page stays usable: a tap after it runs its callback.
    await tap(page.locator('#TAP'));
    await page.waitForFunction(() => document.getElementById('STATUS').textContent === 'clicked 1');
  }));

  test('a lost request goes once more, in its place; a failing update script is reported and the rest goes on', () => phone(async ({ page, errors }) => {
    let aborted = false;
    await page.route((url) => url.pathname === '/$/callback', (route) => {
      if (aborted) return route.continue();
      aborted = true;
      return route.abort('connectionreset');
    });
    await page.evaluate(() => {
      processAjaxEvent('lost', TAPIWCL, 'TAP.DoEcho', true, null, true);
      processAjaxEvent('throw', TAPIWCL, 'TAP.DoEcho', true, null, true);
    });
    await idle(page);
    const failures = tapkitErrors(errors);
    assert.equal(failures.length, 1, failures.join('\n'));
    assert.match(failures[0], /^tapkit: callback TAP\.DoEcho: script failed.*update failed on purpose/);
    assert.deepEqual(await page.evaluate(() => window.order), ['applied lost', 'applied throw']);
    assert.deepEqual((await serverLog(page)).filter((e) => !e.startsWith('SetValue')), ['DoEcho(lost)', 'DoEcho(throw)']);
  }));
});

describe('client helpers', () => {
  let server;
  before(async () => { server = await startServer({ form: 'events' }); });
  after(async () => { await server?.stop(); });

  test('FindElem takes the field named so first, then the element with that id', async () => {
    const { context, page } = await openPhone(browser, server.url);
    try {
      const found = await page.evaluate(() => Object.fromEntries(
        ['PAIR', 'PAIR_INPUT', 'EDIT1', 'STATUS', 'NOPE'].map((id) => {
          const el = FindElem(id);
          return [id, el && `${el.tagName.toLowerCase()}#${el.id}`];
        })));
      // PAIR: the DIV with that id and a SPAN with that name come first in the page.
      assert.deepEqual(found, {
        PAIR: 'input#PAIR_INPUT',
        PAIR_INPUT: 'input#PAIR_INPUT',
        EDIT1: 'input#EDIT1',
        STATUS: 'div#STATUS',
        NOPE: null,
      });
    } finally {
      await context.close();
    }
  });

  test('containsName matches whole names of ChangedControls only', async () => {
    const { context, page } = await openPhone(browser, server.url);
    try {
      const cases = { EDIT1: false, EDIT10: true, XEDIT1: true, TAP: true, TA: false, '': false, 'EDIT10,XEDIT1': false };
      const got = await page.evaluate((names) => {
        window.ChangedControls = 'EDIT10,XEDIT1,TAP,';
        return Object.fromEntries(names.map((n) => [n, containsName(n)]));
      }, Object.keys(cases));
      assert.deepEqual(got, cases);
    } finally {
      await context.close();
    }
  });
});

// The on/off switch in a real browser, on the test server's "switch" form:
// a tap slides it at once, before any answer from the server, and posts
// "true" or "false"; the server's ButtonState follows with the next request,
// asynchronous or a full submit; a disabled switch neither moves nor posts.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserAndServer, idle, recordEvents, screenshot, serverLog, tap, withPhone as runOnPhone,
} from './harness.mjs';

const fixture = browserAndServer({ form: 'switch' });

// A fresh touch phone (its own session) on the page; userAgent replaces the iPhone's.
const withPhone = (fn, options) => runOnPhone(fixture.browser, fixture.server.url, fn, options);

// Keeps requests to path from reaching the server until release() is called.
async function holdRequests(page, path) {
  let release;
  const released = new Promise((done) => { release = done; });
  const held = [];
  await page.route((url) => url.pathname === path, async (route) => {
    held.push(route.request());
    await released;
    await route.continue();
  });
  return { held, release };
}

// What the server received, as the form's LOG label shows it.

const sw = (page, name) => page.locator(`#${name} .switch`);
const state = (page, name) => page.evaluate((n) => ({
  className: document.querySelector(`#${n} .switch`).className,
  value: FindElem(`${n}_INPUT`).value,
}), name);

// A tap, then the class the switch should have taken.
async function tapTo(page, name, className) {
  await tap(sw(page, name));
  await page.waitForFunction(([n, c]) => document.querySelector(`#${n} .switch`).className === c, [name, className]);
}

// Which part of the strip shows at the switch's left and right end, once
// the slide has come to rest.
async function settledFaces(page, name) {
  await page.waitForFunction((n) => {
    const el = document.querySelector(`#${n} .switch`);
    const want = el.className === 'switch checked' ? 0 : -54;
    return new DOMMatrixReadOnly(getComputedStyle(el.querySelector('.thumb')).transform).m41 === want;
  }, name);
  return page.evaluate((n) => {
    const el = document.querySelector(`#${n} .switch`);
    const box = el.getBoundingClientRect();
    const face = (x) => {
      const hit = document.elementFromPoint(x, box.top + box.height / 2);
      return ['on', 'thumb', 'off'].find((c) => hit && hit.closest(`.${c}`)) || (hit && hit.className);
    };
    return [face(box.left + 12), face(box.right - 12)];
  }, name);
}

const LOG_OFF = 'ASYNCSWITCH=off SUBMITSWITCH=off PLAINSWITCH=off DISABLEDSWITCH=on SYSTEMSWITCH=on';

describe('tapping a switch', () => {
  test('slides it before the server answers, posts the new state, and the async event sees it', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const hold = await holdRequests(page, '/$/callback');
    assert.deepEqual(await state(page, 'ASYNCSWITCH'), { className: 'switch unchecked', value: 'false' });
    assert.deepEqual(await settledFaces(page, 'ASYNCSWITCH'), ['thumb', 'off']);

    await tap(sw(page, 'ASYNCSWITCH'));
    await page.waitForFunction(() => window.asyncTaps === 1);
    // The request is held: whatever moved, the page did on its own.
    assert.equal(hold.held.length, 1);
    assert.deepEqual(await state(page, 'ASYNCSWITCH'), { className: 'switch checked', value: 'true' });
    assert.deepEqual(await settledFaces(page, 'ASYNCSWITCH'), ['on', 'thumb']);
    assert.deepEqual(await serverLog(page), []);
    const first = sent[0].params;
    assert.equal(first.IW_CallBack, 'ASYNCSWITCH.DoOnAsyncButtonClick');
    assert.equal(first.IW_Event, 'onClick');
    assert.equal(first.IW_Changed, 'ASYNCSWITCH,');
    assert.equal(first.ASYNCSWITCH, 'true');

    hold.release();
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('async'));
    assert.deepEqual(await serverLog(page), [`async: ${LOG_OFF.replace('ASYNCSWITCH=off', 'ASYNCSWITCH=on')}`]);

    // Back off, then on again; each tap posts its own state.
    await tapTo(page, 'ASYNCSWITCH', 'switch unchecked');
    assert.deepEqual(await state(page, 'ASYNCSWITCH'), { className: 'switch unchecked', value: 'false' });
    await tapTo(page, 'ASYNCSWITCH', 'switch checked');
    await idle(page);
    assert.deepEqual(sent.map((r) => [r.path, r.params.ASYNCSWITCH]),
      [['/$/callback', 'true'], ['/$/callback', 'false'], ['/$/callback', 'true']]);
    const log = await serverLog(page);
    assert.deepEqual(log.slice(1).map((e) => e.split(' ')[1]), ['ASYNCSWITCH=off', 'ASYNCSWITCH=on']);
    assert.equal(await page.evaluate(() => window.asyncTaps), 3);
    await screenshot(page, 'switch-after-taps');

    // A fresh rendering shows the server's state.
    await page.reload();
    assert.deepEqual(await state(page, 'ASYNCSWITCH'), { className: 'switch checked', value: 'true' });
    assert.deepEqual(await settledFaces(page, 'ASYNCSWITCH'), ['on', 'thumb']);
  }));

  test('a submit switch slides first, then submits "true"; the page comes back with the server\'s state', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    // The page as it stands when the handler hands over to the submit.
    await page.evaluate(() => {
      const real = window.SubmitClick;
      window.SubmitClick = function (...args) {
        sessionStorage.atSubmit = JSON.stringify({
          className: document.querySelector('#SUBMITSWITCH .switch').className,
          value: FindElem('SUBMITSWITCH_INPUT').value,
          args: args.slice(0, 2),
        });
        return real.apply(this, args);
      };
    });
    await Promise.all([page.waitForNavigation(), tap(sw(page, 'SUBMITSWITCH'))]);
    assert.deepEqual(JSON.parse(await page.evaluate(() => sessionStorage.atSubmit)),
      { className: 'switch checked', value: 'true', args: ['SUBMITSWITCH', 'true'] });

    assert.equal(sent.length, 1);
    assert.equal(sent[0].path, '/$/submit');
    assert.equal(sent[0].params.IW_Action, 'SUBMITSWITCH');
    assert.equal(sent[0].params.IW_ActionParam, 'true');
    assert.equal(sent[0].params.IW_Changed, 'SUBMITSWITCH,');
    assert.equal(sent[0].params.SUBMITSWITCH, 'true');
    assert.deepEqual(await serverLog(page), [`submit: ${LOG_OFF.replace('SUBMITSWITCH=off', 'SUBMITSWITCH=on')}`]);
    assert.deepEqual(await state(page, 'SUBMITSWITCH'), { className: 'switch checked', value: 'true' });

    // And off again.
    await Promise.all([page.waitForNavigation(), tap(sw(page, 'SUBMITSWITCH'))]);
    assert.equal(sent[1].params.IW_ActionParam, 'false');
    assert.equal((await serverLog(page))[1], `submit: ${LOG_OFF}`);
    assert.deepEqual(await state(page, 'SUBMITSWITCH'), { className: 'switch unchecked', value: 'false' });
  }));

  test('a switch without events keeps its state in the page until the next request takes it along', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    for (const c of ['checked', 'unchecked', 'checked']) await tapTo(page, 'PLAINSWITCH', `switch ${c}`);
    assert.deepEqual(await state(page, 'PLAINSWITCH'), { className: 'switch checked', value: 'true' });
    // Listed once, however often it was tapped; nothing was sent.
    assert.equal(await page.evaluate(() => window.ChangedControls), 'PLAINSWITCH,');
    await page.waitForTimeout(100);
    assert.equal(sent.length, 0);

    // Taken along by an asynchronous event of another switch...
    await tapTo(page, 'ASYNCSWITCH', 'switch checked');
    await idle(page);
    assert.equal(sent[0].params.IW_Changed, 'PLAINSWITCH,ASYNCSWITCH,');
    assert.equal(sent[0].params.PLAINSWITCH, 'true');
    assert.ok((await serverLog(page))[0].includes(' PLAINSWITCH=on '), await page.locator('#LOG').textContent());

    // ...and by a full submit.
    await tapTo(page, 'PLAINSWITCH', 'switch unchecked');
    await Promise.all([page.waitForNavigation(), tap(sw(page, 'SUBMITSWITCH'))]);
    assert.equal(sent[1].params.IW_Changed, 'PLAINSWITCH,SUBMITSWITCH,');
    assert.equal(sent[1].params.PLAINSWITCH, 'false');
    assert.ok((await serverLog(page))[1].includes(' PLAINSWITCH=off '));
    assert.deepEqual(await state(page, 'PLAINSWITCH'), { className: 'switch unchecked', value: 'false' });
    assert.deepEqual(await state(page, 'ASYNCSWITCH'), { className: 'switch checked', value: 'true' });
  }));

  test('a state the server sets shows at once, and the next tap turns the switch from it', () => withPhone(async ({ page }) => {
    await tap(page.locator('#SERVERTURN'));
    await idle(page);
    assert.ok((await serverLog(page))[0].includes(' PLAINSWITCH=on '));
    assert.deepEqual(await state(page, 'PLAINSWITCH'), { className: 'switch checked', value: 'true' });
    assert.deepEqual(await settledFaces(page, 'PLAINSWITCH'), ['on', 'thumb']);

    await tapTo(page, 'PLAINSWITCH', 'switch unchecked');
    await tapTo(page, 'ASYNCSWITCH', 'switch checked');
    await idle(page);
    assert.ok((await serverLog(page))[1].includes(' PLAINSWITCH=off '), await page.locator('#LOG').textContent());
  }));

  test('a disabled switch has no handler: a tap neither moves it nor sends anything', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const el = sw(page, 'DISABLEDSWITCH');
    assert.equal(await el.getAttribute('onclick'), null);
    assert.equal(await page.locator('#DISABLEDSWITCH script').count(), 0);
    assert.equal(await page.evaluate(() => typeof window.DISABLEDSWITCHbtClick), 'undefined');

    await tap(el);
    assert.deepEqual(await state(page, 'DISABLEDSWITCH'), { className: 'switch checked', value: 'true' });
    assert.deepEqual(await settledFaces(page, 'DISABLEDSWITCH'), ['on', 'thumb']);
    assert.equal(await page.evaluate(() => window.ChangedControls), '');
    // Requests go out in order: once the next tap's answer is in, one of the first would have been seen.
    await tapTo(page, 'ASYNCSWITCH', 'switch checked');
    await idle(page);
    assert.deepEqual(sent.map((r) => r.params.IW_CallBack), ['ASYNCSWITCH.DoOnAsyncButtonClick']);
    assert.equal(sent[0].params.IW_Changed, 'ASYNCSWITCH,');
    assert.equal(sent[0].params.DISABLEDSWITCH, undefined);
    const log = await serverLog(page);
    assert.equal(log.length, 1);
    assert.ok(log[0].startsWith('async: ') && log[0].includes(' DISABLEDSWITCH=on '), log[0]);

    // Its look: the disabled colors and font on both sides.
    const look = await page.evaluate(() => {
      const s = (sel) => getComputedStyle(document.querySelector(`#DISABLEDSWITCH ${sel}`));
      return { on: s('.on').backgroundImage, border: s('.on').borderTopColor, color: s('.on').color };
    });
    assert.match(look.on, /rgb\(208, 208, 208\).*rgb\(255, 255, 255\)/);
    assert.equal(look.border, 'rgb(184, 184, 184)');
    assert.equal(look.color, 'rgb(178, 178, 178)');
  }));
});

describe('look', () => {
  test('rounded box without tap highlight; btSystem forces the orange on side', () => withPhone(async ({ page }) => {
    const box = await page.evaluate(() => {
      const s = getComputedStyle(document.querySelector('#ASYNCSWITCH .switch'));
      return { radius: s.borderTopLeftRadius, width: s.width, overflow: s.overflow, highlight: s.webkitTapHighlightColor };
    });
    assert.deepEqual(box, { radius: '4px', width: '94px', overflow: 'hidden', highlight: 'rgba(0, 0, 0, 0)' });

    const on = await page.evaluate(() => {
      const s = getComputedStyle(document.querySelector('#SYSTEMSWITCH .on'));
      return { background: s.backgroundImage, border: s.borderTopColor };
    });
    assert.match(on.background, /rgb\(231, 95, 0\).*rgb\(255, 156, 18\)/);
    assert.equal(on.border, 'rgb(216, 113, 0)');
    assert.deepEqual(await settledFaces(page, 'SYSTEMSWITCH'), ['on', 'thumb']);
    assert.equal(await page.locator('#SYSTEMSWITCH .on').textContent(), 'I');
  }));
});

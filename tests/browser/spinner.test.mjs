// The spinner in a real browser with touch, on the test server's "spinner"
// form: a date picker on 31 March 2026, a 12-hour time picker on 13:05, and
// two custom wheels (letters, and numbers only the server moves). A wheel
// turned by the finger comes to rest on a whole item; then the hidden field
// holds the keys, the developer's line and the callback run once, and the
// server's Date or Time follows.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserAndServer, forgeCallBack, line, recordEvents, screenshot, serverLog, startServer, tap, touchDrag,
  withPhone as runOnPhone,
} from './harness.mjs';

const fixture = browserAndServer({ form: 'spinner' });

const withPhone = (fn) => runOnPhone(fixture.browser, fixture.server.url, fn);
const CELL = 44;

// Where wheel `slot` of spinner `name` sits and how far it has turned.
function wheels(page, name) {
  return page.evaluate((n) => [...document.querySelectorAll(`#${n}sw-slots > div > ul`)].map((ul) => ({
    y: new DOMMatrixReadOnly(getComputedStyle(ul).transform).m42,
    max: ul.slotMaxScroll,
    classes: ul.parentNode.className,
  })), name);
}

// The middle of a wheel's column at the height of the selection band.
async function wheelPoint(page, name, slot) {
  const column = await page.locator(`#${name}sw-slots > div`).nth(slot).boundingBox();
  const frame = await page.locator(`#${name}`).boundingBox();
  return { x: column.x + column.width / 2, y: frame.y + 107 };
}

const field = (page, name) => page.evaluate((n) => FindElem(n).value, name);

// Resolves once no wheel of the spinner moves any more (two frames alike).
async function atRest(page, name) {
  await page.waitForFunction(async (n) => {
    const read = () => [...document.querySelectorAll(`#${n}sw-slots > div > ul`)]
      .map((ul) => getComputedStyle(ul).transform).join();
    const before = read();
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return before === read();
  }, name, { polling: 50 });
}

// A touch gesture along points whose events carry their own time stamps,
// msApart each: the wheel script times a throw by the events' time stamps,
// so the gesture is the same however busy the machine is. It ends with
// `end`: the finger lifted, or 'touchCancel' (the phone took the touch).
async function gesture(page, points, msApart, end = 'touchEnd') {
  const cdp = await page.context().newCDPSession(page);
  try {
    const base = Date.now() / 1000;
    const at = ({ x, y }) => [{ x, y, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
    const send = (type, i, touchPoints) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints, timestamp: base + (i * msApart) / 1000 });
    await send('touchStart', 0, at(points[0]));
    for (let i = 1; i < points.length; i++) await send('touchMove', i, at(points[i]));
    await send(end, points.length, []);
  } finally {
    await cdp.detach();
  }
}

// A slow drag by dy pixels: 4 px moves 30 ms apart, so that no 80 ms of it
// covers two thirds of an item and the wheel snaps instead of being thrown.
async function slowDrag(page, from, dy, end) {
  const steps = Math.max(2, Math.ceil(Math.abs(dy) / 4));
  await gesture(page, line(from, { x: from.x, y: from.y + dy }, steps), 30, end);
}

const scrolledTo = (page) => page.evaluate(() => window.scrollY);

describe('turning a wheel', () => {
  test('a flick spins the day wheel over several items; it rests on a whole item and the server\'s Date follows', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    assert.equal(await field(page, 'DATESPINNER'), '');
    const start = await wheels(page, 'DATESPINNER');
    assert.deepEqual(start.map((w) => w.y), [-30 * CELL, -2 * CELL, -6 * CELL]);
    assert.deepEqual(start.map((w) => w.classes), ['sw-0 sw-', 'sw-1 sw-', 'sw-2 sw-']);

    // 40 px down in 80 ms, then let go: 0.5 px/ms throws the wheel another
    // 2 * 0.5^2 / 0.003 = 167 px, to -1113, which snaps to -1100: day 26.
    const p = await wheelPoint(page, 'DATESPINNER', 0);
    await gesture(page, line(p, { x: p.x, y: p.y + 40 }, 4), 16);
    await page.waitForFunction(() => FindElem('DATESPINNER').value !== '');
    await atRest(page, 'DATESPINNER');

    const [day] = await wheels(page, 'DATESPINNER');
    assert.equal(day.y, -25 * CELL);
    const index = 25;
    assert.equal(await field(page, 'DATESPINNER'), `${index}^2^6`);
    assert.deepEqual(await page.evaluate(() => window.stops), [[0, String(index), String(index + 1)]]);

    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('date'));
    const dd = String(index + 1).padStart(2, '0');
    assert.deepEqual(await serverLog(page), [`date 2026-03-${dd} slot 0 sel ${index}`]);
    const calls = sent.filter((r) => r.params.IW_CallBack === 'DATESPINNER.DoOnAsyncScrolled');
    assert.equal(calls.length, 1);
    assert.equal(calls[0].params.IW_Event, 'onScrolled');
    assert.equal(calls[0].params.DATESPINNER, `${index}^2^6`);
    assert.equal(await scrolledTo(page), 0);
    await screenshot(page, 'spinner-after-flick');
  }));

  test('on 31 March, turning the month to April moves the day to 30 in the page and on the server', () => withPhone(async ({ page }) => {
    const p = await wheelPoint(page, 'DATESPINNER', 1);
    // Up by a little less than one item: it snaps on to April.
    await slowDrag(page, p, -40);
    await page.waitForFunction(() => FindElem('DATESPINNER').value !== '');
    await atRest(page, 'DATESPINNER');
    assert.deepEqual((await wheels(page, 'DATESPINNER')).map((w) => w.y), [-29 * CELL, -3 * CELL, -6 * CELL]);
    assert.equal(await field(page, 'DATESPINNER'), '29^3^6');
    assert.deepEqual(await page.evaluate(() => window.stops), [[1, '3', '04']]);
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('date'));
    assert.deepEqual(await serverLog(page), ['date 2026-04-30 slot 1 sel 3']);

    // A fresh page shows the server's date.
    await page.reload();
    assert.deepEqual((await wheels(page, 'DATESPINNER')).map((w) => w.y), [-29 * CELL, -3 * CELL, -6 * CELL]);
  }));

  test('the 12-hour picker: PM to AM makes the server\'s Time 01:05', () => withPhone(async ({ page }) => {
    assert.deepEqual((await wheels(page, 'TIMESPINNER')).map((w) => w.y), [0, -5 * CELL, -1 * CELL]);
    const p = await wheelPoint(page, 'TIMESPINNER', 2);
    await slowDrag(page, p, 38);
    await page.waitForFunction(() => FindElem('TIMESPINNER').value === '0^5^0');
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('time'));
    assert.deepEqual(await serverLog(page), ['time 01:05:00 slot 2 sel 0']);
  }));

  test('a drag that ends exactly on another item counts as a stop; one that comes back to its item does not', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const p = await wheelPoint(page, 'CUSTOMSPINNER', 0);
    await slowDrag(page, p, -2 * CELL);
    await page.waitForFunction(() => FindElem('CUSTOMSPINNER').value === '2^2');
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('custom'));
    assert.deepEqual(await serverLog(page), ['custom slot 0 sel 2']);
    assert.equal(await page.evaluate(() => window.customStops), 1);

    // Down a bit and back up to the same item: nothing to report.
    const q = await wheelPoint(page, 'CUSTOMSPINNER', 0);
    await touchDrag(page, [q, { x: q.x, y: q.y + 8 }, { x: q.x, y: q.y + 16 }, { x: q.x, y: q.y + 8 }, q], { stepMs: 30 });
    await atRest(page, 'CUSTOMSPINNER');
    await page.evaluate(() => IW.idle());
    assert.equal(await page.evaluate(() => window.customStops), 1);
    assert.equal(sent.filter((r) => r.params.IW_CallBack === 'CUSTOMSPINNER.DoOnAsyncScrolled').length, 1);
  }));
});

test('a drag that ends a hair off an item, as touches between pixels do, still comes to rest and reports it', async () => {
  const server = await startServer({ form: 'spinner-styled' });
  try {
    await runOnPhone(fixture.browser, server.url, async ({ page }) => {
      const p = await wheelPoint(page, 'STYLEDTIME', 1);
      await touchDrag(page, line(p, { x: p.x, y: p.y - CELL }, 11), { stepMs: 30 });
      await page.waitForFunction(() => document.getElementById('LOG').textContent !== '', null, { timeout: 3000 });
      assert.deepEqual(await serverLog(page), ['time 13:49:00 slot 1']);
      assert.equal(await field(page, 'STYLEDTIME'), '13^49');
    });
  } finally {
    await server.stop();
  }
});

describe('drags that end unlike a lifted finger on a new item', () => {
  test('a short drag that snaps back to its item runs no hook and calls nothing', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const p = await wheelPoint(page, 'CUSTOMSPINNER', 0);
    for (const dy of [16, -20]) {
      await slowDrag(page, p, dy);
      // Back on its item, its snap over.
      await page.waitForFunction(() => {
        const ul = document.querySelector('#CUSTOMSPINNERsw-slots > div > ul');
        return ul.style.transitionDuration === '0ms' && new DOMMatrixReadOnly(getComputedStyle(ul).transform).m42 === 0;
      });
    }
    await page.evaluate(() => IW.idle());
    assert.equal(await page.evaluate(() => window.customStops), undefined);
    assert.equal(await field(page, 'CUSTOMSPINNER'), '');
    assert.deepEqual(sent, []);

    // A real change after that still counts, once.
    await slowDrag(page, p, -30);
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('custom'));
    assert.deepEqual(await serverLog(page), ['custom slot 0 sel 1']);
    assert.equal(await page.evaluate(() => window.customStops), 1);
  }));

  test('a touch the phone cancels mid-drag ends like a lifted finger: on an item, reported once', () =>
    withPhone(async ({ page }) => {
      const sent = recordEvents(page);
      const p = await wheelPoint(page, 'CUSTOMSPINNER', 0);
      await slowDrag(page, p, -70, 'touchCancel');
      await page.waitForFunction(() => FindElem('CUSTOMSPINNER').value !== '');
      await atRest(page, 'CUSTOMSPINNER');
      const [letters] = await wheels(page, 'CUSTOMSPINNER');
      assert.equal(letters.y, -2 * CELL);
      assert.equal(await field(page, 'CUSTOMSPINNER'), '2^2');
      await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('custom'));
      assert.deepEqual(await serverLog(page), ['custom slot 0 sel 2']);
      assert.equal(await page.evaluate(() => window.customStops), 1);
      assert.equal(sent.filter((r) => r.params.IW_CallBack === 'CUSTOMSPINNER.DoOnAsyncScrolled').length, 1);

      // The wheel turns again afterwards.
      await slowDrag(page, p, -30);
      await page.waitForFunction(() => FindElem('CUSTOMSPINNER').value === '3^2');
    }));
});

describe('what does not turn', () => {
  test('a read-only wheel does not move, reports nothing, and the page stays put', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const before = await wheels(page, 'CUSTOMSPINNER');
    assert.deepEqual(before.map((w) => [w.y, w.classes]), [[0, 'sw-0 sw-'], [-2 * CELL, 'sw-1 sw-readonly']]);
    const p = await wheelPoint(page, 'CUSTOMSPINNER', 1);
    await touchDrag(page, line(p, { x: p.x, y: p.y - 120 }, 6), { stepMs: 16 });
    await slowDrag(page, p, 60);
    await page.evaluate(() => IW.idle());
    assert.deepEqual(await wheels(page, 'CUSTOMSPINNER'), before);
    assert.equal(await field(page, 'CUSTOMSPINNER'), '');
    assert.equal(await page.evaluate(() => window.customStops), undefined);
    assert.equal(sent.length, 0);
    assert.equal(await scrolledTo(page), 0);
  }));

  test('a forged post that turns the read-only wheel, or names no item, moves nothing and runs no handler', () => withPhone(async ({ page }) => {
    // The letters wheel has 20 items, the read-only one 10, at item 2.
    for (const value of ['0^7', '0^10', '20^2', '-1^2', '2147483647^2', '0', '0^2^0', 'x^2']) {
      await forgeCallBack(page, 'CUSTOMSPINNER', value, 'DoOnAsyncScrolled', 'onScrolled');
    }
    // A fresh page shows the server's wheels as they were, and its log.
    await page.reload();
    assert.deepEqual((await wheels(page, 'CUSTOMSPINNER')).map((w) => w.y), [0, -2 * CELL]);
    assert.deepEqual(await serverLog(page), []);
    await tap(page.locator('#JUMPBUTTON'));
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('jump'));
    assert.deepEqual(await serverLog(page), ['jump']);
  }));

  test('the page behind does not scroll while a wheel is dragged, though it does scroll elsewhere', () => withPhone(async ({ page }) => {
    const p = await wheelPoint(page, 'TIMESPINNER', 1);
    // A long drag up and most of the way down on the minutes, then one beside the pickers.
    const top = { x: p.x, y: p.y - 150 };
    await touchDrag(page, [...line(p, top, 6), ...line(top, { x: p.x, y: p.y - 60 }, 6).slice(1)], { stepMs: 16 });
    assert.equal(await scrolledTo(page), 0);
    await page.waitForFunction(() => FindElem('TIMESPINNER').value !== '');
    assert.equal(await scrolledTo(page), 0);

    const beside = { x: 360, y: 600 };
    await touchDrag(page, line(beside, { x: beside.x, y: beside.y - 300 }, 10), { stepMs: 16 });
    await page.waitForFunction(() => window.scrollY > 0);
  }));
});

describe('the server moves the wheels', () => {
  test('RenderAsync turns both custom wheels, the read-only one too, without the hooks', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    await tap(page.locator('#JUMPBUTTON'));
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('jump'));
    await page.evaluate(() => IW.idle());
    assert.deepEqual((await wheels(page, 'CUSTOMSPINNER')).map((w) => w.y), [-7 * CELL, -5 * CELL]);
    assert.equal(await page.evaluate(() => window.customStops), undefined);
    assert.equal(await field(page, 'CUSTOMSPINNER'), '');
    assert.deepEqual(sent.map((r) => r.params.IW_CallBack), ['JUMPBUTTON.DoOnAsyncButtonClick']);

    // The next stop posts where the server put the wheels.
    const p = await wheelPoint(page, 'CUSTOMSPINNER', 0);
    await slowDrag(page, p, -40);
    await page.waitForFunction(() => FindElem('CUSTOMSPINNER').value === '8^5');
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('custom'));
    assert.deepEqual(await serverLog(page), ['jump', 'custom slot 0 sel 8']);
  }));
});

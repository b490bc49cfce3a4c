// The push button in a real browser, on the showcase page: its shapes by
// user agent, taps that answer in place or submit the page, the disabled
// button, its look under the finger and the mouse, and its images.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserAndServer, idle, recordEvents, screenshot, showcaseBinary, tap, withPhone as runOnPhone,
} from './harness.mjs';

const DESKTOP_CHROME =
  'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36';
// Names Android but not Chrome, so that each word is tested on its own.
const ANDROID_FIREFOX = 'Mozilla/5.0 (Android 14; Mobile; rv:126.0) Gecko/126.0 Firefox/126.0';

// The showcase's default appearance, as computed styles spell it.
const PAGE_BACKGROUND = [197, 204, 212];
const HOT_TOP = 'rgb(116, 128, 157)';
const NORMAL_TOP = 'rgb(142, 164, 193)';

const fixture = browserAndServer({ binary: showcaseBinary() });

// A fresh touch phone (its own session) on the page; userAgent replaces the iPhone's.
const withPhone = (fn, options) => runOnPhone(fixture.browser, fixture.server.url, fn, options);

const logLines = (page) => page.locator('#LOG .logline').allTextContents();
const style = (locator, prop) => locator.evaluate((el, p) => getComputedStyle(el).getPropertyValue(p), prop);

// The painted color at a page point, read back from a screenshot. The clip
// is a few pixels wide: under a page scale just above 1 (the page style's
// viewport) a one-pixel clip rounds to nothing.
async function pixelAt(page, x, y) {
  const png = await page.screenshot({ clip: { x: x - 1, y: y - 1, width: 3, height: 3 } });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.width;
    canvas.height = img.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const mid = ctx.getImageData(img.width >> 1, img.height >> 1, 1, 1).data;
    return [mid[0], mid[1], mid[2]];
  }, png.toString('base64'));
}

const distance = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

describe('back-arrow button', () => {
  test('the iPhone gets the rotated arrow, painted out of the button\'s left side', () => withPhone(async ({ page }) => {
    const button = page.locator('#BACKBUTTON span.button');
    const arrow = page.locator('#BACKBUTTON span.backb');
    assert.equal(await button.getAttribute('class'), 'button back');
    assert.equal(await arrow.count(), 1);
    assert.ok(await arrow.isVisible());
    // The arrow comes before the caption.
    assert.deepEqual(await button.evaluate((el) => [...el.children].map((c) => c.className || c.id)),
      ['backb', 'BACKBUTTONCaption']);

    const transform = await style(arrow, 'transform');
    const [cos, sin] = /^matrix\(([^,]+), ([^,]+)/.exec(transform).slice(1).map(Number);
    assert.ok(Math.abs(cos - Math.SQRT1_2) < 1e-3 && Math.abs(sin - Math.SQRT1_2) < 1e-3, transform);
    assert.equal(await style(button, 'padding'), '4px 10px 4px 6px');

    const ab = await arrow.boundingBox();
    const bb = await button.boundingBox();
    assert.ok(ab.x < bb.x, `arrow left ${ab.x} is not left of the button's ${bb.x}`);
    // Its point is painted, not clipped or masked away.
    const tip = await pixelAt(page, bb.x - 4, ab.y + ab.height / 2);
    assert.ok(distance(tip, PAGE_BACKGROUND) > 40, `pixel at the arrow's point is ${tip}`);
  }));

  for (const [browserName, userAgent] of [['desktop Chrome', DESKTOP_CHROME], ['Android', ANDROID_FIREFOX]]) {
    test(`${browserName} gets a plain button with no arrow`, () => withPhone(async ({ page }) => {
      const button = page.locator('#BACKBUTTON span.button');
      assert.equal(await button.getAttribute('class'), 'button');
      assert.equal(await page.locator('#BACKBUTTON span.backb').count(), 0);
      assert.equal(await style(button, 'padding'), '4px 10px');
      assert.equal(await style(button, 'border-top-left-radius'), '6px');
      const bb = await button.boundingBox();
      const left = await pixelAt(page, bb.x - 4, bb.y + bb.height / 2);
      assert.ok(distance(left, PAGE_BACKGROUND) <= 8, `pixel left of the button is ${left}`);
    }, { userAgent }));
  }
});

describe('taps', () => {
  test('the async button answers in place, after the developer\'s line, once per tap', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    await page.evaluate(() => {
      window.marker = 'same page';
      window.tapsAtCall = [];
      const real = window.processAjaxEvent;
      window.processAjaxEvent = function (...args) {
        window.tapsAtCall.push(window.showcaseTaps);
        return real.apply(this, args);
      };
    });
    const caption = page.locator('#ASYNCBUTTONCaption');

    await tap(page.locator('#ASYNCBUTTON span.button'));
    await page.waitForFunction(() => document.getElementById('ASYNCBUTTONCaption').textContent === 'Tapped 1 time');
    await idle(page);
    assert.deepEqual(await page.evaluate(() => ({
      marker: window.marker,
      navigations: performance.getEntriesByType('navigation').length,
      taps: window.showcaseTaps,
      tapsAtCall: window.tapsAtCall,
    })), { marker: 'same page', navigations: 1, taps: 1, tapsAtCall: [1] });
    assert.deepEqual(sent.map((r) => [r.path, r.params.IW_CallBack, r.params.IW_Event]),
      [['/$/callback', 'ASYNCBUTTON.DoOnAsyncButtonClick', 'onClick']]);
    assert.equal((await logLines(page))[0], 'AsyncButton: asynchronous tap 1');
    await screenshot(page, 'showcase-buttons');

    await tap(page.locator('#ASYNCBUTTON span.button'));
    await page.waitForFunction(() => document.getElementById('ASYNCBUTTONCaption').textContent === 'Tapped 2 times');
    await idle(page);
    assert.equal(await caption.textContent(), 'Tapped 2 times');
    assert.deepEqual(await page.evaluate(() => [window.marker, window.showcaseTaps, window.tapsAtCall]),
      ['same page', 2, [1, 2]]);
    assert.equal(sent.length, 2);
    assert.deepEqual((await logLines(page)).slice(0, 3),
      ['AsyncButton: asynchronous tap 2', 'AsyncButton: asynchronous tap 1', 'Page ready: tap a control.']);
  }));

  test('the submit button submits the page; the server event ran and earlier changes stay', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    await tap(page.locator('#ASYNCBUTTON span.button'));
    await page.waitForFunction(() => document.getElementById('ASYNCBUTTONCaption').textContent === 'Tapped 1 time');
    await idle(page);
    await page.evaluate(() => { window.marker = 'old page'; });

    await Promise.all([page.waitForNavigation(), tap(page.locator('#SUBMITBUTTON span.button'))]);
    assert.equal(await page.evaluate(() => window.marker), undefined);
    assert.deepEqual(sent.map((r) => [r.path, r.params.IW_Action ?? r.params.IW_CallBack]), [
      ['/$/callback', 'ASYNCBUTTON.DoOnAsyncButtonClick'],
      ['/$/submit', 'SUBMITBUTTON'],
    ]);
    assert.equal(sent[1].params.IW_ActionParam, '');
    assert.deepEqual((await logLines(page)).slice(0, 2),
      ['SubmitButton: page submitted', 'AsyncButton: asynchronous tap 1']);
    // The new page is rendered from the session's state.
    assert.equal(await page.locator('#ASYNCBUTTONCaption').textContent(), 'Tapped 1 time');
  }));

  test('a tap on any other enabled button calls its own callback', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const names = ['DEFAULTBUTTON', 'BACKBUTTON', 'ROUNDBUTTON', 'SQUAREBUTTON', 'IMAGELEFTBUTTON', 'IMAGERIGHTBUTTON'];
    for (const name of names) await tap(page.locator(`#${name} span.button`));
    await page.waitForFunction(() => document.querySelector('#LOG .logline').textContent === 'ImageRightButton: tapped');
    await idle(page);
    assert.deepEqual(sent.map((r) => r.params.IW_CallBack), names.map((n) => `${n}.DoOnAsyncButtonClick`));
    // The log's strip holds the newest four.
    assert.deepEqual((await logLines(page)).slice(0, 4).reverse(),
      ['RoundButton', 'SquareButton', 'ImageLeftButton', 'ImageRightButton'].map((n) => `${n}: tapped`));
  }));
});

describe('disabled button', () => {
  test('has no handler, sends nothing when tapped and looks disabled', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const button = page.locator('#DISABLEDBUTTON span.button');
    assert.equal(await button.getAttribute('onclick'), null);
    assert.equal(await page.locator('#DISABLEDBUTTON script').count(), 0);
    assert.equal(await page.evaluate(() => typeof window.DISABLEDBUTTONbtClick), 'undefined');
    const before = await logLines(page);

    await tap(button);
    // Requests go out in order: once the next tap's answer is in, a request of the first would have been seen.
    await tap(page.locator('#DEFAULTBUTTON span.button'));
    await page.waitForFunction(() => document.querySelector('#LOG .logline').textContent === 'DefaultButton: tapped');
    await idle(page);
    assert.deepEqual(sent.map((r) => r.params.IW_CallBack), ['DEFAULTBUTTON.DoOnAsyncButtonClick']);
    assert.deepEqual((await logLines(page)).slice(1), before);

    const look = await button.evaluate((el) => {
      const s = getComputedStyle(el);
      return {
        background: s.backgroundImage,
        border: [s.borderTopColor, s.borderLeftColor, s.borderRightColor, s.borderBottomColor],
        color: s.color,
        textShadow: s.textShadow,
      };
    });
    assert.match(look.background, /rgb\(255, 255, 255\).*rgb\(208, 208, 208\)/);
    assert.deepEqual(look.border, Array(4).fill('rgb(184, 184, 184)'));
    assert.equal(look.color, 'rgb(205, 205, 205)');
    assert.equal(look.textShadow, 'none');

    // No hover rule: the pointer over it leaves the disabled gradient.
    await button.hover();
    assert.equal(await style(button, 'background-image'), look.background);
  }));
});

describe('look', () => {
  test('enabled buttons show no tap highlight and the hot gradient under the pointer', () => withPhone(async ({ page }) => {
    const highlights = await page.$$eval('#BUTTONSPAGE span.button', (els) => els.map((el) =>
      [el.parentElement.id, getComputedStyle(el).webkitTapHighlightColor]));
    assert.equal(highlights.length, 9);
    for (const [id, color] of highlights) assert.equal(color, 'rgba(0, 0, 0, 0)', id);

    const button = page.locator('#BACKBUTTON span.button');
    const arrow = page.locator('#BACKBUTTON span.backb');
    assert.ok((await style(button, 'background-image')).includes(NORMAL_TOP));
    await button.hover();
    for (const el of [button, arrow]) {
      const bg = await style(el, 'background-image');
      assert.ok(bg.includes(HOT_TOP) && !bg.includes(NORMAL_TOP), bg);
    }
  }));

  test('images stand left or right of the caption and load from the static folder', () => withPhone(async ({ page }) => {
    const order = (id) => page.locator(`#${id} span.button`).evaluate((el) => [...el.children].map((c) => c.tagName));
    assert.deepEqual(await order('IMAGELEFTBUTTON'), ['IMG', 'SPAN']);
    assert.deepEqual(await order('IMAGERIGHTBUTTON'), ['SPAN', 'IMG']);
    for (const [id, path] of [['IMAGELEFTBUTTON', '/star.svg'], ['IMAGERIGHTBUTTON', '/arrow.svg']]) {
      const img = page.locator(`#${id} img`);
      await img.evaluate((el) => el.decode());
      const { src, width } = await img.evaluate((el) => ({ src: new URL(el.src).pathname, width: el.naturalWidth }));
      assert.equal(src, path);
      assert.ok(width > 0, `${path} did not load`);
      assert.ok(await img.isVisible(), `${path} is not shown`);
    }
  }));
});

// The header and footer bars in a real browser, with a phone's touch and user
// agent: each header button and each footer image reaches its own server
// event, by full submit and by asynchronous callback; the header's back arrow
// by user agent; the buttons sit on the bar where a finger finds them.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserAndServer, idle, recordEvents, screenshot, tap, withPhone as runOnPhone,
} from './harness.mjs';

const DESKTOP_CHROME =
  'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36';

const fixture = browserAndServer({ form: 'bars' });

// A fresh touch phone (its own session) on the page; userAgent replaces the iPhone's.
const withPhone = (fn, options) => runOnPhone(fixture.browser, fixture.server.url, fn, options);

const log = async (page) => {
  const text = (await page.locator('#LOG').textContent()).trim();
  return text ? text.split(' | ') : [];
};

// Taps and waits for the page that the submit brings back.
async function tapAndSubmit(page, locator) {
  await page.evaluate(() => { window.marker = 'old page'; });
  await Promise.all([page.waitForNavigation(), tap(locator)]);
  assert.equal(await page.evaluate(() => window.marker), undefined, 'the page was not submitted');
}

// Taps and waits for the log to grow by one entry, on the same page.
async function tapAndCallBack(page, locator) {
  const before = (await log(page)).length;
  await page.evaluate(() => { window.marker = 'same page'; });
  await tap(locator);
  await page.waitForFunction((n) => {
    const t = document.getElementById('LOG').textContent.trim();
    return (t ? t.split(' | ').length : 0) > n;
  }, before);
  await idle(page);
  assert.equal(await page.evaluate(() => window.marker), 'same page', 'the page was submitted');
}

describe('header', () => {
  test('each submitting button submits with its own value and reaches its own event', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    await tapAndSubmit(page, page.locator('#HDRSUBMIT div.leftButton'));
    // The developer's line ran before the submit.
    assert.equal(await page.evaluate(() => sessionStorage.getItem('lines')), 'left ran');
    await tapAndSubmit(page, page.locator('#HDRSUBMIT div.rightButton'));
    assert.deepEqual(sent.map((r) => [r.path, r.params.IW_Action, r.params.IW_ActionParam]), [
      ['/$/submit', 'HDRSUBMIT', 'Left'],
      ['/$/submit', 'HDRSUBMIT', 'Right'],
    ]);
    assert.deepEqual(await log(page), ['HdrSubmit Left', 'HdrSubmit Right']);
  }));

  test('each calling-back button reaches its own callback and updates the bar in place', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    // The left one has its submit event too: the callback wins.
    await tapAndCallBack(page, page.locator('#HDRASYNC div.leftButton'));
    assert.equal(await page.locator('#HDRASYNCLeft').textContent(), 'Home 1');
    await tapAndCallBack(page, page.locator('#HDRASYNC div.rightButton'));
    // The caption update replaces the caption, spacer and all.
    assert.equal(await page.locator('#HDRASYNCCaption').innerHTML(), 'Right 1');
    await tapAndCallBack(page, page.locator('#HDRASYNC div.leftButton'));
    assert.equal(await page.locator('#HDRASYNCLeft').textContent(), 'Home 2');
    assert.deepEqual(sent.map((r) => [r.path, r.params.IW_CallBack, r.params.IW_Event]), [
      ['/$/callback', 'HDRASYNC.DoOnAsyncLeftButtonClick', 'onClick'],
      ['/$/callback', 'HDRASYNC.DoOnAsyncRightButtonClick', 'onClick'],
      ['/$/callback', 'HDRASYNC.DoOnAsyncLeftButtonClick', 'onClick'],
    ]);
    assert.deepEqual(await log(page), ['HdrAsync Left', 'HdrAsync Right', 'HdrAsync Left']);
    await screenshot(page, 'bars-after-callbacks');
  }));

  test('the buttons float over their own bar, left and right', () => withPhone(async ({ page }) => {
    for (const id of ['HDRSUBMIT', 'HDRASYNC']) {
      const bar = await page.locator(`#${id}`).boundingBox();
      const left = await page.locator(`#${id} div.leftButton`).boundingBox();
      const right = await page.locator(`#${id} div.rightButton`).boundingBox();
      for (const [name, b] of [['left', left], ['right', right]]) {
        assert.ok(b.y >= bar.y && b.y + b.height <= bar.y + bar.height, `${id} ${name} button ${JSON.stringify(b)} is off the bar ${JSON.stringify(bar)}`);
      }
      assert.ok(left.x < bar.x + bar.width / 4, `${id} left button at ${left.x}`);
      assert.ok(right.x + right.width > bar.x + (bar.width * 3) / 4, `${id} right button at ${right.x}`);
      // The buttons, not the caption under them, take a touch at their centres.
      for (const b of [left, right]) {
        const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y).closest('div').className,
          [b.x + b.width / 2, b.y + b.height / 2]);
        assert.match(hit, /^(leftButton|rightButton)/);
      }
    }
  }));
});

describe('back arrow', () => {
  test('the iPhone gets the arrow on the left button; a tap on its point is a tap on the button', () => withPhone(async ({ page }) => {
    const button = page.locator('#HDRSUBMIT div.leftButton');
    const arrow = page.locator('#HDRSUBMIT span.backb');
    assert.equal(await button.getAttribute('class'), 'leftButton back');
    assert.ok(await arrow.isVisible());
    const transform = await arrow.evaluate((el) => getComputedStyle(el).transform);
    const [cos, sin] = /^matrix\(([^,]+), ([^,]+)/.exec(transform).slice(1).map(Number);
    assert.ok(Math.abs(cos - Math.SQRT1_2) < 1e-3 && Math.abs(sin - Math.SQRT1_2) < 1e-3, transform);
    assert.equal(await button.evaluate((el) => getComputedStyle(el).marginLeft), '17px');
    // The right button never has an arrow.
    assert.equal(await page.locator('#HDRSUBMIT div.rightButton span.backb').count(), 0);

    const ab = await arrow.boundingBox();
    const bb = await button.boundingBox();
    assert.ok(ab.x < bb.x, `the arrow (${ab.x}) does not stick out of the button (${bb.x})`);
    const sent = recordEvents(page);
    await Promise.all([page.waitForNavigation(), page.touchscreen.tap(bb.x - 3, bb.y + bb.height / 2)]);
    assert.deepEqual(sent.map((r) => r.params.IW_ActionParam), ['Left']);
    assert.deepEqual(await log(page), ['HdrSubmit Left']);
  }));

  test('Chrome gets a plain left button', () => withPhone(async ({ page }) => {
    const button = page.locator('#HDRSUBMIT div.leftButton');
    assert.equal(await button.getAttribute('class'), 'leftButton');
    assert.equal(await page.locator('span.backb').count(), 0);
    assert.equal(await button.evaluate((el) => getComputedStyle(el).marginLeft), '6px');
    await tapAndSubmit(page, button);
    assert.deepEqual(await log(page), ['HdrSubmit Left']);
  }, { userAgent: DESKTOP_CHROME }));
});

describe('footer', () => {
  test('each submitting image submits with its own value and reaches its own event', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    await tapAndSubmit(page, page.locator('#FTRSUBMIT div.rightButton img'));
    await tapAndSubmit(page, page.locator('#FTRSUBMIT div.leftButton img'));
    assert.deepEqual(sent.map((r) => [r.path, r.params.IW_Action, r.params.IW_ActionParam]), [
      ['/$/submit', 'FTRSUBMIT', 'Right'],
      ['/$/submit', 'FTRSUBMIT', 'Left'],
    ]);
    assert.deepEqual(await log(page), ['FtrSubmit Right', 'FtrSubmit Left']);
  }));

  test('each calling-back image reaches its own callback, after the developer\'s line', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    await tapAndCallBack(page, page.locator('#FTRASYNC div.leftButton img'));
    assert.equal(await page.locator('#FTRASYNCCaption').textContent(), 'Left 1');
    await tapAndCallBack(page, page.locator('#FTRASYNC div.rightButton img'));
    assert.equal(await page.locator('#FTRASYNCCaption').textContent(), 'Right 2');
    assert.equal(await page.evaluate(() => window.footerLines), 1);
    assert.deepEqual(sent.map((r) => [r.path, r.params.IW_CallBack]), [
      ['/$/callback', 'FTRASYNC.DoOnAsyncLeftImageClick'],
      ['/$/callback', 'FTRASYNC.DoOnAsyncRightImageClick'],
    ]);
    assert.deepEqual(await log(page), ['FtrAsync Left', 'FtrAsync Right']);
  }));

  test('the images stand at the two ends of their bar, at the bottom of the page', () => withPhone(async ({ page }) => {
    const viewport = page.viewportSize();
    const bottom = await page.locator('#FTRSUBMIT').boundingBox();
    assert.equal(Math.round(bottom.y + bottom.height), viewport.height);
    for (const id of ['FTRSUBMIT', 'FTRASYNC']) {
      const bar = await page.locator(`#${id}`).boundingBox();
      const left = await page.locator(`#${id} div.leftButton img`).boundingBox();
      const right = await page.locator(`#${id} div.rightButton img`).boundingBox();
      assert.ok(left.x < bar.x + 60 && right.x + right.width > bar.x + bar.width - 60, `${id}: ${left.x}, ${right.x}`);
      for (const b of [left, right]) assert.ok(b.y >= bar.y && b.y + b.height <= bar.y + bar.height + 1, `${id} ${JSON.stringify(b)}`);
    }
  }));
});

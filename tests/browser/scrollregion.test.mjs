// The scroll region in a real browser, on the test server's "scrollregion"
// forms: the frame fills the window between header and footer (after a
// resize too), a touch drag scrolls the content while the page behind it
// stays put, the form inside it still takes taps and typing, the server's
// ScrollToTop brings the content back, and sideways scrolling only when asked.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  idle, launchBrowser, line, screenshot, showcaseBinary, startServer, tap, touchDrag, turnToPage, withPhone,
} from './harness.mjs';

let browser;
let narrow;
let wide;
let showcase;
before(async () => {
  browser = await launchBrowser();
  [narrow, wide, showcase] = await Promise.all([
    startServer({ form: 'scrollregion' }), startServer({ form: 'scrollregionwide' }),
    startServer({ binary: showcaseBinary() })]);
});
after(async () => {
  await Promise.all([narrow?.stop(), wide?.stop(), showcase?.stop()]);
  await browser?.close();
});

const serverLog = async (page) => (await page.locator('#LOG').textContent()).trim();

// The scroller's position once it has come to rest (no transition running).
async function rest(page, h = 'SCROLL') {
  await page.waitForFunction((name) => {
    const s = window[`${name}myScroll`];
    const m = new DOMMatrixReadOnly(getComputedStyle(s.element).transform);
    return Math.abs(m.m41 - s.x) < 0.5 && Math.abs(m.m42 - s.y) < 0.5 && !s.scrolling;
  }, h);
  return page.evaluate((name) => {
    const s = window[`${name}myScroll`];
    return { x: s.x, y: s.y, pageY: window.scrollY, pageX: window.scrollX };
  }, h);
}

// The scroll script takes a tap within 350 ms of the last touch end (or of
// its creation) for the second tap of a double tap: wait that out first.
const tapReady = (page, h) => page.waitForFunction((name) => Date.now() - window[`${name}myScroll`].newDate > 400, h);

async function tapInRegion(page, locator, h = 'SCROLL') {
  await tapReady(page, h);
  await tap(locator);
}

const boxes = (page) => page.evaluate(() => {
  const r = (id) => document.getElementById(id).getBoundingClientRect();
  const s = window.SCROLLmyScroll;
  return {
    header: r('HEADER'), footer: r('FOOTER'), frame: r('SCROLL'), window: { width: innerWidth, height: innerHeight },
    content: { width: s.element.offsetWidth, height: s.element.offsetHeight }, maxScrollY: s.maxScrollY,
  };
});

describe('a scroll region', () => {
  test('fills the window between header and footer, also after a resize', () => withPhone(browser, narrow.url, async ({ page }) => {
    for (const size of [null, { width: 844, height: 390 }]) {
      if (size) {
        await page.setViewportSize(size);
        await page.waitForFunction(([w, h]) => document.getElementById('SCROLL').getBoundingClientRect().width === w &&
          window.SCROLLmyScroll.scrollHeight < h, [size.width, size.height]);
      }
      const b = await boxes(page);
      assert.equal(b.frame.top, b.header.bottom);
      assert.equal(b.frame.bottom, b.footer.top);
      assert.equal(b.frame.width, b.window.width);
      // 22 rows of 44 px from 160 px down, then a 30 px button: children end at 1158.
      assert.equal(b.content.height, 1158 + 15);
      assert.equal(b.content.width, b.frame.width);
      assert.equal(b.maxScrollY, b.frame.height - b.content.height);
    }
  }));

  test('scrolls its content by touch while the page behind it stays put', () => withPhone(browser, narrow.url, async ({ page }) => {
    const frame = await page.locator('#SCROLL').boundingBox();
    const x = frame.x + frame.width / 2;
    await touchDrag(page, line({ x, y: frame.y + frame.height - 50 }, { x, y: frame.y + 100 }, 20), { stepMs: 20 });
    const moved = await rest(page);
    assert.ok(moved.y < -200, `the content moved to ${moved.y}`);
    assert.equal(moved.x, 0, 'no sideways move without horizontal scrolling');
    assert.equal(moved.pageY, 0);

    // Drags outside the content (on the bars) do not scroll the page either,
    // although the page is taller than the window.
    assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > innerHeight * 2));
    for (const y of [frame.y + frame.height + 20, 20]) {
      await touchDrag(page, line({ x, y }, { x, y: y > 400 ? y - 300 : y + 300 }, 10));
      assert.equal(await page.evaluate(() => window.scrollY), 0);
    }
    assert.equal((await rest(page)).y, moved.y, 'a drag on the bars leaves the content where it was');
    await screenshot(page, 'scrollregion-scrolled');
  }));

  test('keeps the form inside it working: typing, a switch and a button', () => withPhone(browser, narrow.url, async ({ page }) => {
    await tapInRegion(page, page.locator('#FIELD'));
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'FIELD');
    await page.keyboard.type('hello');
    await tapInRegion(page, page.locator('#SWITCH .switch'));
    await page.waitForFunction(() => document.querySelector('#SWITCH .switch').className === 'switch checked');
    await tapInRegion(page, page.locator('#SEND'));
    await idle(page);
    assert.equal(await serverLog(page), 'send: FIELD=hello SWITCH=on');
  }));

  test('a tap on a button leaves the edit being typed in, so that its text goes with the tap', () => withPhone(browser, narrow.url, async ({ page }) => {
    await tapInRegion(page, page.locator('#NOTE'));
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'NOTE');
    await page.keyboard.type('buy milk');
    await tapInRegion(page, page.locator('#SEND'));
    await idle(page);
    assert.equal(await serverLog(page), 'send: FIELD= SWITCH=off NOTE=buy milk');
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'NOTE');
  }));

  test('goes back to its top when the server asks', () => withPhone(browser, narrow.url, async ({ page }) => {
    const frame = await page.locator('#SCROLL').boundingBox();
    const x = frame.x + frame.width / 2;
    // Slow drags (no fling) until the last button is in the frame.
    for (let i = 0; i < 4; i++) {
      await touchDrag(page, line({ x, y: frame.y + frame.height - 40 }, { x, y: frame.y + 40 }, 20), { stepMs: 20 });
      await rest(page);
    }
    const end = await rest(page);
    assert.equal(end.y, (await boxes(page)).maxScrollY);
    const top = await page.locator('#TOP').boundingBox();
    assert.ok(top.y + top.height <= frame.y + frame.height, 'the last button is in the frame');

    await tapInRegion(page, page.locator('#TOP'));
    await idle(page);
    assert.match(await serverLog(page), /top$/);
    assert.deepEqual(await rest(page), { x: 0, y: 0, pageX: 0, pageY: 0 });
    // The marker is the content's first child, so it is the top.
    assert.equal(await page.evaluate(() => document.querySelector('#SCROLLscroller > span') ===
      document.getElementById('SCROLLscroller').firstElementChild), true);
  }));
});

describe('a scroll region with horizontal scrolling', () => {
  test('is as wide as its children and scrolls sideways', () => withPhone(browser, wide.url, async ({ page }) => {
    const b = await boxes(page);
    // Rows at 10 px, 800 px wide, plus 15.
    assert.equal(b.content.width, 825);
    const frame = await page.locator('#SCROLL').boundingBox();
    const y = frame.y + 300;
    await touchDrag(page, line({ x: frame.x + frame.width - 20, y: y + 150 }, { x: frame.x + 20, y }, 20), { stepMs: 20 });
    const moved = await rest(page);
    assert.ok(moved.x < -100, `the content moved sideways to ${moved.x}`);
    assert.ok(moved.y < -50, `and up to ${moved.y}`);
    assert.deepEqual([moved.pageX, moved.pageY], [0, 0]);
  }));
});

describe('the showcase\'s scroll region page', () => {
  test('scrolls its form into view, takes the typing and sends it', () => withPhone(browser, showcase.url, async ({ page }) => {
    await turnToPage(page, 'SCROLLREGIONPAGE');
    const h = 'FORMSCROLL';
    await tapInRegion(page, page.locator('#SCROLLNAME'), h);
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'SCROLLNAME');
    await page.keyboard.type('Ann');

    // Focusing a field may bring it into view by a pixel; dragging must not move the page.
    const pageBefore = await page.evaluate(() => [window.scrollX, window.scrollY]);
    const frame = await page.locator('#FORMSCROLL').boundingBox();
    const log = await page.locator('#LOG').boundingBox();
    const x = frame.x + frame.width / 2;
    await touchDrag(page, line({ x, y: log.y - 20 }, { x, y: frame.y + 20 }, 20), { stepMs: 20 });
    const moved = await rest(page, h);
    // As far as it goes: the form ends where the event log begins.
    assert.ok(moved.y < -40, `the form moved up to ${moved.y}`);
    assert.deepEqual([moved.pageX, moved.pageY], pageBefore);
    const send = await page.locator('#SCROLLSENDBUTTON').boundingBox();
    assert.ok(send.y + send.height <= log.y, 'Send is above the event log');

    await tapInRegion(page, page.locator('#SCROLLSENDBUTTON'), h);
    await idle(page);
    assert.equal(await page.locator('#LOG .logline').first().textContent(), 'Sent: Name=Ann');
    const top = await rest(page, h);
    assert.deepEqual([top.x, top.y], [0, 0]);
    await screenshot(page, 'showcase-scrollregion');
  }));
});

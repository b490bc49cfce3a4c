// Taps on click handlers, on the showcase's buttons page: the click comes
// from the touch end (one click, no mouse events after it), while a touch
// that moves or lasts is left to the browser: a drag clicks nothing, a long
// press gets the browser's one click. A tap's click runs in a task after
// the touch's (IW.idle() waits for it), except beside a field, whose focus
// must come from the touch's own task.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, recordEvents, showcaseBinary, startServer, testServerBinary, touchDrag, withPhone } from './harness.mjs';

let browser;
let server;
before(async () => {
  browser = await launchBrowser();
  server = await startServer({ binary: showcaseBinary() });
});
after(async () => {
  await server?.stop();
  await browser?.close();
});

// Every click and mousedown the document sees, and whether the browser made it.
const watchClicks = (page) => page.evaluate(() => {
  window.seenEvents = [];
  for (const type of ['click', 'mousedown'])
    document.addEventListener(type, (e) => window.seenEvents.push([type, e.isTrusted]), true);
});

test('a tap clicks once, from its touch end; a drag clicks nothing and a long press once', () =>
  withPhone(browser, server.url, async ({ page }) => {
    const sent = recordEvents(page);
    const button = page.locator('#ASYNCBUTTON span.button');
    const box = await button.boundingBox();
    const mid = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await watchClicks(page);

    const tapped = (times) => page.waitForFunction((n) => document.getElementById('ASYNCBUTTON').textContent.includes(`Tapped ${n} `), times);
    await page.touchscreen.tap(mid.x, mid.y);
    await tapped(1);
    assert.deepEqual(await page.evaluate(() => window.seenEvents), [['click', false]]);

    await touchDrag(page, [mid, { x: mid.x + 30, y: mid.y }, { x: mid.x + 30, y: mid.y + 4 }]);
    // Past the slop it is a drag, which clicks nothing; held past the
    // limit the browser clicks itself, once.
    await touchDrag(page, [mid, mid, mid], { stepMs: 300 });
    await tapped(2);
    assert.deepEqual(await page.evaluate(() => window.seenEvents),
      [['click', false], ['mousedown', true], ['click', true]]);
    await page.touchscreen.tap(mid.x, mid.y);
    await tapped(3);
    assert.equal(await page.evaluate(() => window.showcaseTaps), 3);
    assert.equal(sent.length, 3);
  }));

test('a switch is clicked after the touch and IW.idle() waits for its answer; a clear button within the touch', async () => {
  // Whether the tap's click had run when the touch end reached the document.
  const clickedInTouch = async (page, selector) => {
    await page.evaluate(() => {
      window.clicked = false;
      document.addEventListener('click', () => { window.clicked = true; }, { capture: true, once: true });
      document.addEventListener('touchend', () => { window.inTouch = window.clicked; }, { once: true });
    });
    const box = await page.locator(selector).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    return page.evaluate(() => window.inTouch);
  };
  for (const form of ['switch', 'edit']) {
    const app = await startServer({ binary: testServerBinary(), form });
    try {
      await withPhone(browser, app.url, async ({ page }) => {
        if (form === 'switch') {
          assert.equal(await clickedInTouch(page, '#ASYNCSWITCH .switch'), false);
          await page.evaluate(() => IW.idle());
          assert.match(await page.locator('#LOG').textContent(), /ASYNCSWITCH=on/);
        } else {
          await page.locator('#PLAINEDIT').focus();
          await page.keyboard.type('typed');
          assert.equal(await clickedInTouch(page, '#PLAINEDITBtnCanvas'), true);
          assert.equal(await page.evaluate(() => document.activeElement.id + '=' + document.activeElement.value), 'PLAINEDIT=');
        }
      });
    } finally {
      await app.stop();
    }
  }
});

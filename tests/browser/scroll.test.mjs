// The touch scroll script in a real browser, on a phone with touch and an
// iPhone's user agent, against the scroll forms of tapkit-test-server: drags
// and the dead zone, taps and their one click, the double-tap guard, the
// page flag disabletouchend, form fields, momentum, bounce, the scroll bar,
// scrollToElement, the refresh when the content changes, and the devices of
// today (touch found by feature, the mouse beside it, the unprefixed
// transitionend, size changes). Gestures go through the DevTools protocol
// with each move awaited, as real time passes.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  collectConsoleErrors, launchBrowser, line, openPhone, screenshot, startServer, tap, touchDrag,
} from './harness.mjs';

// The scroll forms' layout: a 400 px wrapper at the page's top left, 100 px
// of controls, then rows of 44 px.
const WRAPPER = 400;
const TOP = 100;
const ROW = 44;
const LONG = TOP + 40 * ROW;
const MAX_Y = WRAPPER - LONG;

let browser;
const servers = {};
before(async () => {
  browser = await launchBrowser();
  await Promise.all(['scroll', 'scrollnoflag', 'scrollshort'].map(async (form) => {
    servers[form] = await startServer({ form });
  }));
});
after(async () => {
  await Promise.all(Object.values(servers).map((s) => s.stop()));
  await browser?.close();
});

// A fresh phone on a form; every setPosition of the scroller is recorded in
// window.positions, and the page must log no errors.
async function onForm(form, fn, options) {
  const { context, page, errors } = await openPhone(browser, servers[form].url, options);
  try {
    await page.waitForFunction(() => window.myScroll instanceof window.iScroll);
    await page.evaluate(() => {
      window.positions = [];
      const setPosition = myScroll.setPosition;
      myScroll.setPosition = function (x, y, hide) {
        window.positions.push([x, y]);
        return setPosition.call(this, x, y, hide);
      };
    });
    await fn(page);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

// Where the scroller is, and where the browser shows it.
const position = (page) => page.evaluate(() => {
  const m = new DOMMatrix(getComputedStyle(myScroll.element).transform);
  return { x: myScroll.x, y: myScroll.y, shownX: m.e, shownY: m.f };
});

// Until no animation runs and the position is within its limits.
const settled = (page) => page.waitForFunction(() => {
  const m = new DOMMatrix(getComputedStyle(myScroll.element).transform);
  // The computed matrix keeps six digits of a position between pixels.
  return !myScroll.moved && Math.abs(m.e - myScroll.x) < 0.01 && Math.abs(m.f - myScroll.y) < 0.01;
}, null, { timeout: 5000 });

// Until the last touch end (or the scroller's creation) is over 350 ms ago,
// so that the next tap is no second tap.
const quiet = (page) => page.waitForFunction(() => Date.now() - myScroll.newDate > 400);

const clickLog = (page) => page.evaluate(() => window.clickLog);

// A tap at a page point: touch start and touch end, nothing between.
async function tapAt(page, { x, y }) {
  await page.touchscreen.tap(x, y);
}

async function centre(page, selector) {
  const b = await page.locator(selector).boundingBox();
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

// Records, for the next touch ends, how long the gesture took and how far
// the content moved while the finger was down.
const recordGestures = (page) => page.evaluate(() => {
  window.gestures = [];
  const touchEnd = myScroll.touchEnd;
  myScroll.touchEnd = function (e) {
    window.gestures.push({ time: e.timeStamp - this.scrollStartTime, dist: this.y - this.scrollStartY, y: this.y });
    return touchEnd.call(this, e);
  };
});

describe('drag', () => {
  test('past the dead zone the content follows the finger, vertically only; a slow drag does not fling', () =>
    onForm('scroll', async (page) => {
      // Three 2 px moves fill the dead zone (6 px), then ten moves of 10 px
      // (and sideways) each move the content by the finger's step.
      const points = [{ x: 200, y: 300 }, { x: 200, y: 298 }, { x: 200, y: 296 }, { x: 200, y: 294 },
        ...line({ x: 200, y: 294 }, { x: 150, y: 194 }, 10).slice(1)];
      await recordGestures(page);
      await touchDrag(page, points, { stepMs: 30 });
      const [gesture] = await page.evaluate(() => window.gestures);
      assert.ok(gesture.time > 250, `the drag took ${gesture.time} ms`);
      assert.deepEqual(await page.evaluate(() => window.positions.map(([x, y]) => [x, Math.round(y)])),
        Array.from({ length: 10 }, (_, i) => [0, -10 * (i + 1)]));
      await settled(page);
      assert.deepEqual(await position(page), { x: 0, y: -100, shownX: 0, shownY: -100 });
      assert.deepEqual(await clickLog(page), []);
    }));

  test('after a drag that ends between pixels, a tap is a tap', () => onForm('scroll', async (page) => {
    await touchDrag(page, line({ x: 200, y: 300 }, { x: 200, y: 300 - 70 / 3 }, 7), { stepMs: 50 });
    await settled(page);
    const { y } = await position(page);
    assert.notEqual(y, Math.round(y));
    await quiet(page);
    await tapAt(page, await centre(page, '#row3'));
    assert.deepEqual(await clickLog(page), ['row3:fake']);
  }));

  test('a drag of 4 px in total moves nothing and is a tap on the touched element', () => onForm('scroll', async (page) => {
    await quiet(page);
    const row = await centre(page, '#row3');
    await touchDrag(page, line(row, { x: row.x, y: row.y - 4 }, 4), { stepMs: 20 });
    assert.deepEqual(await page.evaluate(() => window.positions), []);
    assert.deepEqual(await position(page), { x: 0, y: 0, shownX: 0, shownY: 0 });
    assert.deepEqual(await clickLog(page), ['row3:fake']);
  }));
});

describe('taps', () => {
  for (const form of ['scroll', 'scrollnoflag']) {
    test(`on ${form === 'scroll' ? 'a page with' : 'a page without'} the flag a tap gives exactly one click, which reaches the server`,
      () => onForm(form, async (page) => {
        assert.equal(await page.evaluate(() => typeof window.disabletouchend), form === 'scroll' ? 'boolean' : 'undefined');
        await quiet(page);
        await tap(page.locator('#send'));
        await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('DoTap'));
        await page.evaluate(() => IW.idle());
        assert.deepEqual(await clickLog(page), ['send:fake']);
        assert.deepEqual(await page.evaluate(() => window.taps), { send: 1 });
        assert.equal((await page.locator('#LOG').textContent()).trim(), 'DoTap 1');
      }));
  }

  // Two taps whose touch ends lie `apart` ms apart (at least; the protocol adds its own delay).
  for (const [apart, clicks] of [[200, ['count:fake']], [400, ['count:fake', 'count:fake']]]) {
    test(`two taps ${apart} ms apart give ${clicks.length} click${clicks.length > 1 ? 's' : ''}`, () =>
      onForm('scroll', async (page) => {
        await quiet(page);
        const at = await centre(page, '#count');
        await tapAt(page, at);
        await new Promise((r) => setTimeout(r, apart));
        await tapAt(page, at);
        const gap = await page.evaluate(() => myScroll.newDate - myScroll.oldDate);
        assert.ok(apart === 200 ? gap <= 350 : gap > 350, `the page saw the taps ${gap} ms apart`);
        assert.deepEqual(await clickLog(page), clicks);
        assert.deepEqual(await page.evaluate(() => window.taps), { count: clicks.length });
      }));
  }

  test('a touch end while disabletouchend is true does nothing and clears the flag; the next one clicks', () =>
    onForm('scroll', async (page) => {
      await quiet(page);
      const before = await page.evaluate(() => myScroll.newDate);
      await page.evaluate(() => { window.disabletouchend = true; });
      const at = await centre(page, '#count');
      await tapAt(page, at);
      assert.deepEqual(await page.evaluate(() => [window.disabletouchend, myScroll.newDate, window.clickLog]),
        [false, before, []]);
      await quiet(page);
      await tapAt(page, at);
      assert.deepEqual(await clickLog(page), ['count:fake']);
    }));

  test('a tap on an INPUT in the area focuses it, with the browser\'s one click', () => onForm('scroll', async (page) => {
    await quiet(page);
    await tap(page.locator('#field'));
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'field');
    await page.keyboard.type('typed');
    assert.equal(await page.locator('#field').inputValue(), 'typed');
    assert.deepEqual(await clickLog(page), ['field:native']);
  }));

  test('a tap on a checkbox in the area ticks it, and the next one clears it', () => onForm('scroll', async (page) => {
    const check = page.locator('#check');
    for (const checked of [true, false]) {
      await quiet(page);
      await tap(check);
      await page.waitForFunction((c) => document.getElementById('check').checked === c, checked);
    }
    assert.deepEqual(await clickLog(page), ['check:native', 'check:native']);
  }));
});

describe('momentum and bounce', () => {
  test('the glide follows speed squared over friction 2.5 and takes speed over deceleration 1.2', () =>
    onForm('scroll', async (page) => {
      const m = (dist, time, upper, lower) => page.evaluate((a) => myScroll.momentum(...a), [dist, time, upper, lower]);
      // 120 px in 160 ms: 750 px/s, 225 px further in 625 ms.
      assert.deepEqual(await m(-120, 160, 1000, 1000), { dist: -225, time: 625 });
      assert.deepEqual(await m(120, 160, 1000, 1000), { dist: 225, time: 625 });
      // Room left towards the edge cuts the glide and slows it.
      assert.deepEqual(await m(-120, 160, 1000, 90), { dist: -90, time: 100 });
      assert.deepEqual(await m(120, 160, 45, 1000), { dist: 45, time: 50 });
      // No distance or no time is no glide (not NaN).
      assert.deepEqual(await m(0, 0, 100, 100), { dist: 0, time: 0 });
      assert.deepEqual(await m(0, 120, 100, 100), { dist: 0, time: 0 });
    }));

  test('a quick flick moves on with momentum and stops where the glide ends', () => onForm('scroll', async (page) => {
    await recordGestures(page);
    await touchDrag(page, line({ x: 200, y: 350 }, { x: 200, y: 200 }, 5), { stepMs: 0 });
    const [g] = await page.evaluate(() => window.gestures);
    assert.ok(g.time <= 250, `the flick took ${g.time} ms`);
    assert.equal(g.dist, -120);
    const speed = Math.abs(g.dist) / g.time * 1000;
    const target = g.y + Math.round(-speed * speed / 2.5 / 1000);
    assert.equal(await page.evaluate(() => myScroll.element.style.webkitTransitionDuration),
      `${Math.round(speed / 1.2)}ms`);
    // The content glides on after the finger has left, with its bar in
    // sight: the bar's own fade-in ending is not the end of the glide.
    assert.equal((await position(page)).y, target);
    await page.waitForFunction(() => getComputedStyle(myScroll.scrollBarY.frame).opacity === '1');
    const during = await position(page);
    assert.ok(await page.evaluate(() => myScroll.moved), 'the glide ended with the bar\'s fade-in');
    assert.ok(during.shownY > target, `the glide is at ${during.shownY} after the bar has faded in`);
    await screenshot(page, 'scroll-flick');
    await settled(page);
    assert.deepEqual(await position(page), { x: 0, y: target, shownX: 0, shownY: target });
  }));

  test('a touch during the glide stops it where it is, and the drag that follows moves the content at once', () =>
    onForm('scroll', async (page) => {
      await touchDrag(page, line({ x: 200, y: 350 }, { x: 200, y: 200 }, 5), { stepMs: 0 });
      const target = (await position(page)).y;
      await touchDrag(page, line({ x: 200, y: 300 }, { x: 200, y: 240 }, 6), { stepMs: 50 });
      const after = await position(page);
      assert.ok(after.y > target + 50, `the glide went on to ${after.y} (its end was ${target})`);
      assert.deepEqual([after.shownX, after.shownY], [after.x, after.y]);
    }));

  test('a flick towards the end overshoots by at most a fifth of the wrapper, then springs back to the end', () =>
    onForm('scroll', async (page) => {
      await page.evaluate((y) => myScroll.scrollTo(0, y, '0'), MAX_Y + 150);
      await touchDrag(page, line({ x: 200, y: 350 }, { x: 200, y: 150 }, 5), { stepMs: 0 });
      const overshoot = await page.evaluate(() => myScroll.y);
      assert.ok(overshoot < MAX_Y && overshoot >= MAX_Y - WRAPPER / 5, `the glide ends at ${overshoot}`);
      await settled(page);
      assert.deepEqual(await position(page), { x: 0, y: MAX_Y, shownX: 0, shownY: MAX_Y });
    }));

  test('a drag past the top follows at a third of the finger and springs back to 0', () => onForm('scroll', async (page) => {
    await touchDrag(page, line({ x: 200, y: 100 }, { x: 200, y: 250 }, 15), { stepMs: 20 });
    // The first move fills the dead zone; each of the next 14 moves of 10 px pulls 10 / 3.
    const ys = await page.evaluate(() => window.positions.map(([, y]) => y));
    assert.equal(Math.max(...ys), 42);
    await settled(page);
    assert.deepEqual(await position(page), { x: 0, y: 0, shownX: 0, shownY: 0 });
  }));

  test('content shorter than the wrapper returns to 0 after any drag and shows no vertical bar', () =>
    onForm('scrollshort', async (page) => {
      for (const [from, to] of [[300, 100], [100, 300]]) {
        await touchDrag(page, line({ x: 200, y: from }, { x: 200, y: to }, 10), { stepMs: 0 });
        await settled(page);
        assert.deepEqual(await position(page), { x: 0, y: 0, shownX: 0, shownY: 0 });
      }
      assert.ok((await page.evaluate(() => window.positions.length)) > 0);
      assert.deepEqual(await page.evaluate(() => [!!myScroll.scrollBarY, myScroll.wrapper.querySelectorAll(':scope > div').length]),
        [false, 1]);
    }));

  test('the vertical bar shows while moving as a thin rounded bar of the computed size, and fades out after', () =>
    onForm('scroll', async (page) => {
      await touchDrag(page, line({ x: 200, y: 350 }, { x: 200, y: 200 }, 5), { stepMs: 0 });
      const bar = await page.evaluate(() => {
        const s = myScroll.scrollBarY;
        const frame = s.frame.getBoundingClientRect();
        const b = s.bar.getBoundingClientRect();
        const wrapper = myScroll.wrapper.getBoundingClientRect();
        const style = getComputedStyle(s.bar);
        return {
          opacity: s.frame.style.opacity,
          frame: [wrapper.right - frame.right, frame.top - wrapper.top, wrapper.bottom - frame.bottom, frame.width],
          size: [b.width, s.bar.offsetHeight],
          radius: parseFloat(style.borderTopLeftRadius) > 0,
          color: style.backgroundColor,
        };
      });
      const maxSize = WRAPPER - 9;
      assert.deepEqual(bar, {
        opacity: '1',
        frame: [2, 2, 7, 5],
        size: [5, Math.round(maxSize * maxSize / LONG)],
        radius: true,
        color: 'rgba(0, 0, 0, 0.5)',
      });
      await settled(page);
      // The bar's offset in its frame stands for the content's offset in the wrapper.
      const [y, shown] = await page.evaluate(() => [myScroll.y, new DOMMatrix(myScroll.scrollBarY.bar.style.transform).f]);
      const size = Math.round(maxSize * maxSize / LONG);
      assert.equal(shown, Math.round((maxSize - size) / (WRAPPER - LONG) * y));
      await page.waitForFunction(() => getComputedStyle(myScroll.scrollBarY.frame).opacity === '0');
    }));
});

describe('scrollToElement', () => {
  // From 300 px down: what the selector finds, and where the content's top goes.
  const cases = [
    ['an element goes to its top', '#row20', TOP + 20 * ROW],
    ['an element too near the end goes to the end', '#scroller > ul > li:last-child', -MAX_Y],
    ['nothing found changes nothing', '#nothing', 300],
  ];
  for (const [name, selector, top] of cases) {
    test(`with a selector and "0s" at once: ${name}`, () => onForm('scroll', async (page) => {
      await page.evaluate(() => myScroll.scrollTo(0, -300, '0'));
      const shownAtOnce = await page.evaluate((s) => {
        myScroll.scrollToElement(s, '0s');
        return [myScroll.y, new DOMMatrix(getComputedStyle(myScroll.element).transform).f, myScroll.moved];
      }, selector);
      assert.deepEqual(shownAtOnce, [-top, -top, false]);
    }));
  }
});

describe('content changes', () => {
  // What changes, and the new end of the content.
  const cases = [
    ['rows appended to the list inside the element',
      () => { for (let i = 40; i < 60; i++) document.getElementById('rows').insertAdjacentHTML('beforeend', `<li id="row${i}" style="height:44px">Row ${i}</li>`); },
      '#row59', MAX_Y - 20 * ROW],
    ['a child appended to the element itself',
      () => { document.getElementById('scroller').insertAdjacentHTML('beforeend', '<div id="tail" style="height:300px">tail</div>'); },
      '#tail', MAX_Y - 300],
    ['rows removed from the list inside the element',
      () => { for (let i = 20; i < 40; i++) document.getElementById(`row${i}`).remove(); },
      '#row19', MAX_Y + 20 * ROW],
  ];
  for (const [name, change, last, maxY] of cases) {
    test(`the limits follow: ${name}`, () => onForm('scroll', async (page) => {
      await page.evaluate(() => myScroll.scrollTo(0, -1000, '0'));
      await page.evaluate(change);
      await page.waitForFunction((m) => myScroll.maxScrollY === m, maxY);
      // A position beyond the new end is brought back at once.
      assert.equal(await page.evaluate(() => myScroll.y), Math.max(-1000, maxY));
      await page.evaluate((s) => myScroll.scrollToElement(s, '0s'), last);
      assert.deepEqual(await position(page), { x: 0, y: maxY, shownX: 0, shownY: maxY });
    }));
  }
});

describe('today\'s devices', () => {
  const DESKTOP_UA = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 ' +
    '(KHTML, like Gecko) Version/17.0 Safari/605.1.15';

  test('a touch screen with a desktop user agent (iPadOS asks for desktop pages) scrolls by touch and taps once',
    () => onForm('scroll', async (page) => {
      await touchDrag(page, line({ x: 200, y: 300 }, { x: 200, y: 160 }, 14), { stepMs: 30 });
      await settled(page);
      assert.ok((await position(page)).y < -100, `the content is at ${(await position(page)).y}`);
      await page.evaluate(() => myScroll.scrollTo(0, 0, '0'));
      await quiet(page);
      await tapAt(page, await centre(page, '#count'));
      assert.deepEqual(await clickLog(page), ['count:fake']);
      assert.deepEqual(await page.evaluate(() => window.taps), { count: 1 });
    }, { userAgent: DESKTOP_UA }));

  test('without touch a mouse drag scrolls, and a click is the browser\'s own', async () => {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, userAgent: DESKTOP_UA });
    try {
      const page = await context.newPage();
      const errors = collectConsoleErrors(page);
      await page.goto(servers.scroll.url);
      await page.waitForFunction(() => window.myScroll instanceof window.iScroll);
      await page.mouse.move(200, 350);
      await page.mouse.down();
      for (let y = 340; y >= 200; y -= 10) await page.mouse.move(200, y);
      await page.mouse.up();
      await settled(page);
      assert.ok((await position(page)).y < -100, `the content is at ${(await position(page)).y}`);
      await page.evaluate(() => myScroll.scrollTo(0, 0, '0'));
      await page.locator('#count').click();
      assert.deepEqual(await clickLog(page), ['count:native']);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('a glide past the end settles at the end on a page that also listens for the unprefixed transitionend',
    () => onForm('scroll', async (page) => {
      await page.evaluate(() => {
        window.pageTransitionEnds = 0;
        document.addEventListener('transitionend', () => { window.pageTransitionEnds += 1; });
      });
      await page.evaluate((y) => myScroll.scrollTo(0, y, '0'), MAX_Y + 150);
      await touchDrag(page, line({ x: 200, y: 350 }, { x: 200, y: 150 }, 5), { stepMs: 0 });
      assert.ok(await page.evaluate(() => myScroll.y) < MAX_Y, 'the glide overshoots the end');
      await settled(page);
      assert.deepEqual(await position(page), { x: 0, y: MAX_Y, shownX: 0, shownY: MAX_Y });
      assert.ok(await page.evaluate(() => window.pageTransitionEnds) > 0);
    }));

  test('content that grows or shrinks with no node added or removed moves the limits', () =>
    onForm('scroll', async (page) => {
      await page.evaluate(() => { document.getElementById('row5').style.height = '244px'; });
      await page.waitForFunction((m) => myScroll.maxScrollY === m, MAX_Y - 200);
      await page.evaluate(() => myScroll.scrollTo(0, myScroll.maxScrollY, '0'));
      await page.evaluate(() => { document.getElementById('row5').style.height = '44px'; });
      await page.waitForFunction((m) => myScroll.maxScrollY === m, MAX_Y);
      assert.deepEqual(await position(page), { x: 0, y: MAX_Y, shownX: 0, shownY: MAX_Y });
    }));
});

describe('measurement', () => {
  // Not an assertion: the script's own time per touch move, for the record.
  test('main-thread time of the script per touch move during a drag', (t) => onForm('scroll', async (page) => {
    const moves = 60;
    const drag = () => touchDrag(page, line({ x: 200, y: 380 }, { x: 200, y: 20 }, moves), { stepMs: 0 });

    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const scriptTime = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'ScriptDuration').value;
    const before = await scriptTime();
    await drag();
    const perMoveCdp = ((await scriptTime()) - before) / (moves + 2) * 1e6;
    await settled(page);
    await page.evaluate(() => myScroll.scrollTo(0, 0, '0'));

    await page.evaluate(() => {
      window.moveTimes = [];
      const handleEvent = myScroll.handleEvent;
      myScroll.handleEvent = function (e) {
        const start = performance.now();
        handleEvent.call(this, e);
        if (e.type === 'touchmove') window.moveTimes.push(performance.now() - start);
      };
    });
    await drag();
    const times = (await page.evaluate(() => window.moveTimes)).sort((a, b) => a - b);
    await cdp.detach();
    const us = (ms) => (ms * 1000).toFixed(1);
    const mean = times.reduce((a, b) => a + b, 0) / times.length;
    t.diagnostic(`touch move: ScriptDuration ${perMoveCdp.toFixed(1)} us per event (CDP Performance, ${moves} moves)`);
    t.diagnostic(`touch move handler: mean ${us(mean)} us, median ${us(times[times.length >> 1])} us, ` +
      `max ${us(times[times.length - 1])} us over ${times.length} moves (performance.now())`);
  }));
});

// The list in a real browser, on a phone with touch and an iPhone's user
// agent, against the list forms of tapkit-test-server: a tap highlights the
// row at once and reaches the server with its index, an image tap reaches
// its own event, a double tap reaches the handler once, the extra-items row
// loads rows until none remain, the server's updates, removals, clearing
// and scrolling show in the page, the list fills the window between the
// bars (after a resize too), and a flick scrolls it without spoiling the
// next tap. The footer's caption is the server's log.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  forgeCallBack, launchBrowser, line, openPhone, recordEvents, screenshot, showcaseBinary, startServer, tap,
  touchDrag, turnToPage,
} from './harness.mjs';

let browser;
const servers = {};
before(async () => {
  browser = await launchBrowser();
  await Promise.all(['list', 'listparts', 'listlayout', 'listlong', 'listchange'].map(async (form) => {
    servers[form] = await startServer({ form });
  }));
  servers.showcase = await startServer({ binary: showcaseBinary() });
});
after(async () => {
  await Promise.all(Object.values(servers).map((s) => s.stop()));
  await browser?.close();
});

async function onForm(form, fn, list = 'LIST1') {
  const { context, page, errors } = await openPhone(browser, servers[form].url);
  try {
    if (list) await page.waitForFunction((l) => window[`${l}myScroll`] instanceof window.iScroll, list);
    await fn(page);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

// The scroll script makes no click of a tap within 350 ms of the last touch
// end (or of its creation): wait until the next tap is a first tap.
const quiet = (page) => page.waitForFunction(() => Date.now() - LIST1myScroll.newDate > 400);
// The server drops a row click within 400 ms of the one it took: once an
// answer is in, wait until the next click cannot reach it that soon.
async function serverQuiet(page) {
  await page.evaluate(() => { window.answeredAt = Date.now(); });
  await page.waitForFunction(() => Date.now() - window.answeredAt > 450);
}
const log = (page) => page.locator('#FOOTCaption');
const caption = (page, id) => page.evaluate((i) => document.querySelector(`#${i} > div`).className, id);
const settled = (page) => page.waitForFunction(() => {
  const m = new DOMMatrix(getComputedStyle(LIST1myScroll.element).transform);
  return !LIST1myScroll.moved && Math.abs(m.f - LIST1myScroll.y) < 0.01;
}, null, { timeout: 5000 });

async function tapRow(page, selector) {
  await quiet(page);
  await tap(page.locator(selector));
}

describe('taps', () => {
  test('a tap highlights the row at once and the server hears its index', () => onForm('list', async (page) => {
    const sent = recordEvents(page);
    // Hold the callback so that what the page shows before the answer can be seen.
    let release;
    const held = new Promise((r) => { release = r; });
    await page.route('**/$/callback', async (route) => { await held; await route.continue(); });

    await tapRow(page, '#LIST13');
    assert.equal(await caption(page, 'LIST13'), 'caption hover');
    assert.equal(await page.locator('#LIST13 .value').getAttribute('class'), 'value hover');
    assert.equal(await page.locator('#LIST1_INPUT').inputValue(), 'LIST13');
    release();
    await page.waitForFunction(() => document.querySelector('#LIST13 .text').textContent === 'Tapped 3');
    assert.equal(await log(page).textContent(), 'item 3 clicks 1');
    assert.equal(sent.length, 1);
    assert.equal(sent[0].params.IW_CallBack, 'LIST1.DoOnAsyncItemClick');
    assert.equal(sent[0].params.LIST1, 'LIST13');
    await page.unroute('**/$/callback');
    await serverQuiet(page);

    // The next row takes the highlight over.
    await tapRow(page, '#LIST14');
    await page.waitForFunction(() => document.getElementById('FOOTCaption').textContent === 'item 4 clicks 2');
    assert.equal(await caption(page, 'LIST13'), 'caption');
    assert.equal(await page.locator('#LIST13 .value').getAttribute('class'), 'value');
    assert.equal(await caption(page, 'LIST14'), 'caption hover');
    assert.equal(await page.locator('#LIST14 .notes').getAttribute('class'), 'notes hover');
  }));

  test('a forged post of a row the list does not have reaches no handler', () => onForm('list', async (page) => {
    // 40 items, rows and section headers alike; a header is no row.
    for (const value of ['LIST140', 'LIST1-1', '-1', 'LIST12147483647', 'LIST110']) {
      await forgeCallBack(page, 'LIST1', value, 'DoOnAsyncItemClick');
      await forgeCallBack(page, 'LIST1', value, 'DoOnAsyncImageClick', 'onImageClick');
    }
    assert.equal(await log(page).textContent(), 'ready');
    await tapRow(page, '#LIST13');
    await page.waitForFunction(() => document.getElementById('FOOTCaption').textContent === 'item 3 clicks 1');
  }));

  test("a row's image reaches the image event, not the row's", () => onForm('list', async (page) => {
    const sent = recordEvents(page);
    await tapRow(page, '#LIST11 img.listimage');
    await page.waitForFunction(() => document.getElementById('FOOTCaption').textContent === 'image 1 clicks 1');
    assert.deepEqual(sent.map((s) => s.params.IW_CallBack), ['LIST1.DoOnAsyncImageClick']);
    assert.equal(sent[0].params.LIST1, 'LIST11');
    // The image tap leaves the highlight alone.
    assert.equal(await caption(page, 'LIST11'), 'caption');
  }));

  test('a double tap reaches the handler once', () => onForm('list', async (page) => {
    const sent = recordEvents(page);
    await quiet(page);
    // Two taps 100 ms apart by their events' time stamps, however busy
    // the machine is.
    const box = await page.locator('#LIST15').boundingBox();
    const at = [{ x: box.x + box.width / 2, y: box.y + box.height / 2, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
    const cdp = await page.context().newCDPSession(page);
    const base = Date.now() / 1000;
    for (const t of [0, 0.1]) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at, timestamp: base + t });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: base + t + 0.02 });
    }
    await cdp.detach();
    await page.waitForFunction(() => document.getElementById('FOOTCaption').textContent === 'item 5 clicks 1');
    // A third tap, well after, is a tap of its own.
    await serverQuiet(page);
    await tapRow(page, '#LIST15');
    await page.waitForFunction(() => document.getElementById('FOOTCaption').textContent === 'item 5 clicks 2');
    assert.equal(sent.filter((s) => s.params.IW_CallBack === 'LIST1.DoOnAsyncItemClick').length, 2);
  }));

  test('a flick scrolls the list and a tap after it still selects', () => onForm('list', async (page) => {
    await quiet(page);
    await touchDrag(page, line({ x: 200, y: 700 }, { x: 200, y: 200 }, 10), { stepMs: 25 });
    await settled(page);
    const y = await page.evaluate(() => LIST1myScroll.y);
    assert.ok(y < -400, `scrolled to ${y}`);
    // The page itself stays where it is.
    assert.equal(await page.evaluate(() => window.scrollY), 0);

    // A row now in sight, by where it is shown.
    const id = await page.evaluate(() => [...document.querySelectorAll('#LIST1 li')].find((li) => {
      const r = li.getBoundingClientRect();
      return /^LIST1\d+$/.test(li.id) && r.top > 150 && r.bottom < 650;
    }).id);
    await tapRow(page, `#${id}`);
    const index = id.slice('LIST1'.length);
    await page.waitForFunction((i) => document.getElementById('FOOTCaption').textContent === `item ${i} clicks 1`,
      index);
    assert.equal(await caption(page, id), 'caption hover');
  }));
});

describe('server operations', () => {
  test("the handler's removal, clearing and scroll to the top show in the page", () => onForm('list', async (page) => {
    await tapRow(page, '#LIST12');
    await page.locator('#LIST12').waitFor({ state: 'detached' });
    assert.equal(await page.locator('#LIST13').count(), 1);

    await touchDrag(page, line({ x: 200, y: 700 }, { x: 200, y: 150 }, 10), { stepMs: 10 });
    await settled(page);
    assert.ok(await page.evaluate(() => LIST1myScroll.y) < 0);
    await quiet(page);
    await tap(page.locator('#HEAD div.leftButton'));
    await page.waitForFunction(() => document.getElementById('FOOTCaption').textContent === 'top');
    assert.equal(await page.evaluate(() => LIST1myScroll.y), 0);

    await tap(page.locator('#HEAD div.rightButton'));
    await page.waitForFunction(() => document.getElementById('FOOTCaption').textContent === 'cleared 0');
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#LIST1 li, #LIST1 .section')]
      .map((e) => e.id)), ['LIST1EX']);
    // The scroller takes the shorter content: nothing left to scroll.
    await page.waitForFunction(() => LIST1myScroll.maxScrollY >= 0);
    await screenshot(page, 'list-cleared');
  }));

  test('the extra-items row loads rows until none remain, then goes', () => onForm('listparts', async (page) => {
    const rows = () => page.evaluate(() => [...document.querySelectorAll('#LIST1 li')]
      .filter((e) => e.id !== 'LIST1EX').map((e) => e.textContent.trim()));
    const extra = page.locator('#LIST1EX');
    assert.deepEqual(await rows(), ['Row 0', 'Row 1', 'Row 2', 'Row 3', 'Row 4']);
    assert.equal(await extra.textContent(), 'More rows');
    assert.ok(await extra.isVisible());
    for (const shown of [8, 11, 12]) {
      await tapRow(page, '#LIST1EX');
      await page.waitForFunction((n) => document.getElementById('FOOTCaption').textContent === `shown ${n}`, shown);
      assert.deepEqual(await rows(), Array.from({ length: shown }, (_, i) => `Row ${i}`));
      // The tap on it highlights nothing.
      assert.equal(await page.locator('#LIST1 div.caption.hover').count(), 0);
    }
    assert.equal(await extra.isVisible(), false);
    // The new rows are rows like the others: a tap highlights one.
    await tapRow(page, '#LIST111');
    assert.equal(await caption(page, 'LIST111'), 'caption hover');
  }));
});

describe('rows the server changes', () => {
  const ids = (page) => page.evaluate(() => [...document.querySelectorAll('#LIST1 li, #LIST1 .section')]
    .map((e) => e.id));
  const footer = (page, text) => page.waitForFunction((t) =>
    document.getElementById('FOOTCaption').textContent === t, text);

  test('a row added after a removal gets an id of its own; a tap on it highlights it and reports it', () =>
    onForm('listchange', async (page) => {
      await quiet(page);
      await tap(page.locator('#HEAD div.leftButton'));
      await footer(page, 'swapped');
      assert.deepEqual(await ids(page), ['LIST10', 'LIST11', 'LIST13', 'LIST14', 'LIST15', 'LIST16', 'LIST17', 'LIST1EX']);
      assert.equal(await page.locator('#LIST17 .text').textContent(), 'New 7');

      await tapRow(page, '#LIST1 li >> text=New 7');
      await footer(page, 'item 7 New 7');
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#LIST1 div.caption.hover')]
        .map((e) => e.parentNode.id)), ['LIST17']);
      await serverQuiet(page);
      await tapRow(page, '#LIST1 li >> text=Row 6');
      await footer(page, 'item 6 Row 6');
    }));

  test('rows added after a clear start at the top of the list', () => onForm('listchange', async (page) => {
    const top = await page.locator('#LIST1').boundingBox();
    await quiet(page);
    await tap(page.locator('#HEAD div.rightButton'));
    await footer(page, 'refilled');
    assert.deepEqual(await ids(page), ['LIST10', 'LIST11', 'LIST1EX']);
    // Nothing of the old sections is left above the new rows.
    assert.deepEqual(await page.evaluate(() => [...document.getElementById('LIST1scroller').children]
      .map((e) => e.tagName)), ['UL', 'UL']);
    const first = await page.locator('#LIST10').boundingBox();
    assert.ok(Math.abs(first.y - top.y) <= 1, `first row at ${first.y}, list at ${top.y}`);
    await tapRow(page, '#LIST10');
    await footer(page, 'item 0 After 0');
    assert.equal(await caption(page, 'LIST10'), 'caption hover');
  }));
});

describe('layout', () => {
  test('the list fills the window between the bars, after a resize too', () => onForm('listlayout', async (page) => {
    const boxes = () => page.evaluate(() => {
      const r = (id) => document.getElementById(id).getBoundingClientRect();
      return { list: r('LIST1'), tools: r('TOOLS'), foot: r('FOOT'), inner: innerHeight,
        maxScrollY: LIST1myScroll.maxScrollY, content: LIST1myScroll.element.offsetHeight };
    });
    for (const height of [844, 600, 700]) {
      if (height !== 844) await page.setViewportSize({ width: 390, height });
      await page.waitForFunction((h) => innerHeight === h &&
        document.getElementById('LIST1').getBoundingClientRect().bottom ===
        document.getElementById('FOOT').getBoundingClientRect().top, height);
      const b = await boxes();
      assert.equal(b.list.top, b.tools.bottom);
      assert.equal(b.list.bottom, b.foot.top);
      assert.equal(b.foot.bottom, height);
      // The scroller's limits follow its frame, so the last row can be reached.
      await page.waitForFunction(() => LIST1myScroll.scrollHeight === LIST1myScroll.wrapper.clientHeight);
      assert.equal((await boxes()).maxScrollY, b.list.height - b.content);
    }
  }));
});

describe('showcase', () => {
  const since = (page, name) => page.waitForFunction((n) => Date.now() - window[`${n}myScroll`].newDate > 400, name);

  test('the settings list sits between the header and the log, and its rows answer', () => onForm('showcase',
    async (page) => {
      await turnToPage(page, 'LISTPAGE');
      const r = (id) => page.locator(`#${id}`).boundingBox();
      const [list, header, log] = [await r('SETTINGSLIST'), await r('HEADER'), await r('LOG')];
      assert.ok(Math.abs(list.y - (header.y + header.height)) <= 1, `list top ${list.y}`);
      assert.ok(Math.abs(list.y + list.height - log.y) <= 1, `list bottom ${list.y + list.height}, log ${log.y}`);

      await since(page, 'SETTINGSLIST');
      await tap(page.locator('#SETTINGSLIST1'));
      await page.waitForFunction(() => document.querySelector('#SETTINGSLIST1 .value').textContent === 'On');
      assert.match(await page.locator('#LOG').textContent(), /Settings: Airplane Mode On/);
      await screenshot(page, 'showcase-list');

      // The long list: flick to its end, then load the next part.
      await turnToPage(page, 'LONGLISTPAGE');
      await page.waitForFunction(() => window.LONGLISTmyScroll instanceof window.iScroll);
      const ex = page.locator('#LONGLISTEX');
      const inSight = () => page.evaluate(() => {
        const e = document.getElementById('LONGLISTEX').getBoundingClientRect();
        const w = document.getElementById('LONGLIST').getBoundingClientRect();
        return e.top >= w.top && e.bottom <= w.bottom;
      });
      for (let i = 0; i < 10 && !(await inSight()); i++) {
        await touchDrag(page, line({ x: 200, y: 600 }, { x: 200, y: 100 }, 10), { stepMs: 10 });
        await page.waitForFunction(() => !LONGLISTmyScroll.moved, null, { timeout: 5000 });
      }
      assert.ok(await inSight());
      await since(page, 'LONGLIST');
      await tap(ex);
      await page.waitForFunction(() => /Long list: showing 50 of 300/.test(document.getElementById('LOG').textContent));
      assert.equal(await page.locator('#LONGLIST li').count(), 51);
    }, null));
});

describe('measurement', () => {
  // Not an assertion: the main thread's time per touch move while a
  // 1,000-row list follows the finger, for the record.
  test('main-thread time per touch move, 1,000 rows', (t) => onForm('listlong', async (page) => {
    const moves = 60;
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
      .map((m) => [m.name, m.value]));
    await quiet(page);
    const before = await metrics();
    await touchDrag(page, line({ x: 200, y: 780 }, { x: 200, y: 80 }, moves), { stepMs: 16 });
    const after = await metrics();
    await cdp.detach();
    const per = (name) => (((after[name] - before[name]) / (moves + 2)) * 1e6).toFixed(0);
    t.diagnostic(`touch move, 1,000 rows: main thread ${per('TaskDuration')} us per event ` +
      `(script ${per('ScriptDuration')} us, style ${per('RecalcStyleDuration')} us, ` +
      `layout ${per('LayoutDuration')} us; CDP Performance, ${moves} moves 16 ms apart)`);
    assert.ok(await page.evaluate(() => LIST1myScroll.y) < 0);
  }));
});

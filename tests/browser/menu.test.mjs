// The tab-bar menu in a real browser, on the test server's "menu" form: a
// tap marks the tab at once, before any answer, and the server's
// SelectedIndex follows by callback or by full submit; each badge sits at
// its image's top right corner, also when the server shows or changes it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  forgeCallBack, idle, launchBrowser, recordEvents, screenshot, serverLog, showcaseBinary, startServer, tap,
  turnToPage, withPhone as runOnPhone,
} from './harness.mjs';

let browser;
let server;
let showcase;
before(async () => {
  browser = await launchBrowser();
  [server, showcase] = await Promise.all([startServer({ form: 'menu' }), startServer({ binary: showcaseBinary() })]);
});
after(async () => {
  await Promise.all([server?.stop(), showcase?.stop()]);
  await browser?.close();
});

const withPhone = (fn, options) => runOnPhone(browser, server.url, fn, options);

// Keeps requests to path from reaching the server until release() is called.
async function holdRequests(page, path) {
  let release;
  const released = new Promise((done) => { release = done; });
  await page.route((url) => url.pathname === path, async (route) => {
    await released;
    await route.continue();
  });
  return release;
}

// Each button's class and image, and the hidden field's value.
const tabs = (page, menu) => page.evaluate((h) => ({
  classes: [...document.querySelectorAll(`#${h} td > div[id^="${h}"]:not([id*="Ind"])`)].map((el) => el.className),
  images: [...document.querySelectorAll(`#${h} img`)].map((img) => img.src),
  value: FindElem(`${h}_INPUT`).value,
}), menu);

// Where badge i sits against its image: the badge's centre from the image's
// right edge, and whether it covers the image's top (below its padding).
const badge = (page, menu, i) => page.evaluate(([h, n]) => {
  const ind = document.getElementById(`${h}Ind${n}`);
  const img = document.getElementById(`${h}Img${n}`);
  const b = ind.getBoundingClientRect();
  const m = img.getBoundingClientRect();
  const top = m.top + parseFloat(getComputedStyle(img).paddingTop);
  return {
    text: ind.textContent,
    shown: getComputedStyle(ind).display !== 'none',
    dx: b.left + b.width / 2 - m.right,
    coversTop: b.top <= top && top <= b.bottom,
  };
}, [menu, i]);

function assertAtCorner(b, text) {
  assert.equal(b.text, text);
  assert.ok(b.shown, `badge ${text} is shown`);
  assert.ok(Math.abs(b.dx) <= 1.5, `badge ${text} is centred ${b.dx}px off the image's right edge`);
  assert.ok(b.coversTop, `badge ${text} covers the image's top`);
}

describe('tapping a tab', () => {
  test('marks it at once, runs the developer line, and the server takes over the index', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const before = await tabs(page, 'ASYNCMENU');
    assert.deepEqual(before.classes, ['menuButtonSel', 'menuButton', 'menuButton']);
    const [inbox, , later] = before.images;
    assert.notEqual(inbox, '');

    const release = await holdRequests(page, '/$/callback');
    await tap(page.locator('#ASYNCMENU2'));
    // Nothing has reached the server yet: the page alone marked the tab.
    const marked = await tabs(page, 'ASYNCMENU');
    assert.deepEqual(marked.classes, ['menuButton', 'menuButton', 'menuButtonSel']);
    assert.equal(marked.value, '2');
    assert.equal(await page.evaluate(() => window.menuTaps), 1);
    assert.notEqual(marked.images[0], inbox, 'the first tab went back from its selected image');
    assert.equal(marked.images[2], later, 'a tab without a selected image keeps its image');
    release();
    await idle(page);

    assert.deepEqual(await serverLog(page), ['async 2: ASYNCMENU=2 SUBMITMENU=-1']);
    assert.equal(sent.length, 1);
    assert.equal(sent[0].path, '/$/callback');
    assert.equal(sent[0].params.ASYNCMENU, '2');

    await tap(page.locator('#ASYNCMENU1'));
    await idle(page);
    assert.deepEqual((await serverLog(page)).at(-1), 'async 1: ASYNCMENU=1 SUBMITMENU=-1');
    assert.deepEqual((await tabs(page, 'ASYNCMENU')).classes, ['menuButton', 'menuButtonSel', 'menuButton']);
  }));

  test('a forged post of an index past the tabs reaches no handler', () => withPhone(async ({ page }) => {
    for (const value of ['3', '-1', '2147483647']) {
      await forgeCallBack(page, 'ASYNCMENU', value, 'DoOnAsyncItemClick');
    }
    assert.deepEqual(await serverLog(page), []);
    await tap(page.locator('#ASYNCMENU1'));
    await idle(page);
    assert.deepEqual(await serverLog(page), ['async 1: ASYNCMENU=1 SUBMITMENU=-1']);
  }));

  test('a tab the server selects shows, and the next request keeps it selected', () => withPhone(async ({ page }) => {
    await tap(page.locator('#ASYNCMENU2'));
    await idle(page);
    await tap(page.locator('#PICKSENT'));
    await idle(page);
    assert.deepEqual((await tabs(page, 'ASYNCMENU')).classes, ['menuButton', 'menuButtonSel', 'menuButton']);
    await Promise.all([page.waitForNavigation(), tap(page.locator('#SUBMITMENU0'))]);
    assert.deepEqual(await serverLog(page), [
      'async 2: ASYNCMENU=2 SUBMITMENU=-1', 'picked: ASYNCMENU=1 SUBMITMENU=-1', 'submit 0: ASYNCMENU=1 SUBMITMENU=0']);
  }));

  test('on a submitting menu reloads the page with that tab selected', () => withPhone(async ({ page }) => {
    await Promise.all([page.waitForNavigation(), tap(page.locator('#SUBMITMENU1'))]);
    assert.deepEqual(await serverLog(page), ['submit 1: ASYNCMENU=0 SUBMITMENU=1']);
    assert.deepEqual((await tabs(page, 'SUBMITMENU')).classes, ['menuButton', 'menuButtonSel']);
  }));
});

describe('badges', () => {
  test('sit at their images\' top right corners, hidden ones stay hidden', () => runOnPhone(browser, null, async ({ page }) => {
    // Images that arrive after the page has run its init code: the badges
    // are placed again once the images have their size.
    await page.route((url) => url.pathname.startsWith('/menu/'), async (route) => {
      await new Promise((done) => { setTimeout(done, 300); });
      await route.continue();
    });
    await page.goto(server.url);
    assertAtCorner(await badge(page, 'ASYNCMENU', 0), '0');
    assertAtCorner(await badge(page, 'SUBMITMENU', 1), 'new');
    assert.equal((await badge(page, 'ASYNCMENU', 1)).shown, false);
    assert.equal((await badge(page, 'ASYNCMENU', 2)).shown, false);

    // Wider cells after the window grows: the badges follow their images.
    await page.setViewportSize({ width: 600, height: 844 });
    await page.waitForFunction(() => {
      const b = document.getElementById('ASYNCMENUInd0').getBoundingClientRect();
      return Math.abs(b.left + b.width / 2 - document.getElementById('ASYNCMENUImg0').getBoundingClientRect().right) <= 1.5;
    });
    assertAtCorner(await badge(page, 'ASYNCMENU', 0), '0');
    assertAtCorner(await badge(page, 'SUBMITMENU', 1), 'new');
  }));

  test('take no tap from their tabs: a tap on a badge selects its tab', () => withPhone(async ({ page }) => {
    await tap(page.locator('#ASYNCMENU1'));
    await idle(page);
    const b = await page.locator('#ASYNCMENUInd2').boundingBox();
    await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
    await idle(page);
    assert.equal((await serverLog(page)).at(-1), 'async 2: ASYNCMENU=2 SUBMITMENU=-1');
    assert.deepEqual((await tabs(page, 'ASYNCMENU')).classes, ['menuButton', 'menuButton', 'menuButtonSel']);
  }));

  test('that the server changes or shows appear in place', () => withPhone(async ({ page }) => {
    for (const count of ['1', '2']) {
      await tap(page.locator('#ASYNCMENU1'));
      await idle(page);
      assertAtCorner(await badge(page, 'ASYNCMENU', 0), count);
      assertAtCorner(await badge(page, 'ASYNCMENU', 2), '9');
    }
    assert.equal((await badge(page, 'ASYNCMENU', 1)).shown, false);
    await screenshot(page, 'menu-badges');
  }));
});

describe('the showcase\'s menu page', () => {
  test('selects tabs on the server and shows the badges it sets', () => runOnPhone(browser, showcase.url, async ({ page }) => {
    await turnToPage(page, 'MENUPAGE');
    assertAtCorner(await badge(page, 'TABMENU', 1), '1');
    assertAtCorner(await badge(page, 'TABMENU', 3), '2');

    await tap(page.locator('#TABMENU1'));
    await idle(page);
    assert.equal(await page.locator('#MENUSTATE').textContent(), 'Server: selected tab 1 (Recents)');
    assert.equal(await page.locator('#LOG .logline').first().textContent(), 'TabMenu: Recents (tab 1)');
    assert.equal((await badge(page, 'TABMENU', 1)).shown, false, 'a tab read clears its badge');

    await tap(page.locator('#NEWMAILBUTTON'));
    await idle(page);
    assertAtCorner(await badge(page, 'TABMENU', 3), '3');
    assert.deepEqual((await tabs(page, 'TABMENU')).classes, ['menuButton', 'menuButtonSel', 'menuButton', 'menuButton']);
    await screenshot(page, 'showcase-menu');
  }));
});

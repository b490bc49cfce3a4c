// Posts that fail on the way, on the test server's "resend" form (two
// switches that answer in place, one that submits): a post whose answer is
// lost goes again and the server answers it from the page's post number
// without running it twice; while the server cannot be reached the page
// says so, keeps the change and sends it with the next post, a callback or
// a full submit.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { browserAndServer, idle, openPhone, recordEvents, screenshot, serverLog, tap } from './harness.mjs';

const fixture = browserAndServer({ form: 'resend' });

// A fresh phone; the page may log the failed loads and the runtime's own
// report of a post that failed, nothing else.
async function phone(fn) {
  const p = await openPhone(fixture.browser, fixture.server.url);
  try {
    await fn(p);
    const other = p.errors.filter((e) => !e.startsWith('Failed to load resource') &&
      !/^tapkit: callback [A-Z]+\.DoOnAsyncButtonClick failed: /.test(e));
    assert.deepEqual(other, []);
  } finally {
    await p.context.close();
  }
}

const isCallback = (url) => url.pathname === '/$/callback';
const sw = (page, name) => page.locator(`#${name} .switch`);
const checked = (page, name) => page.evaluate((n) => document.querySelector(`#${n} .switch`).className, name);
const logShows = (page, text) => page.waitForFunction((t) => document.getElementById('LOG').textContent.includes(t), text);
const badGateway = (route) => route.fulfill({ status: 502, contentType: 'text/html', body: '<h1>502 Bad Gateway</h1>' });

// Records the page events a developer may handle.
const listen = (page) => page.evaluate(() => {
  window.told = [];
  addEventListener('tapkit:unreachable', (e) => told.push(['unreachable', e.detail.status, e.detail.controls.join()]));
  addEventListener('tapkit:reachable', () => told.push(['reachable']));
});

describe('a post that fails', () => {
  test('answered 502 after the server ran it: sent again alike, answered from its number, the handler ran once', () => phone(async ({ page }) => {
    const sent = recordEvents(page);
    let lost = false;
    await page.route(isCallback, async (route) => {
      if (lost) return route.continue();
      lost = true;
      await route.fetch();
      return badGateway(route);
    });
    await tap(sw(page, 'FIRST'));
    await logShows(page, 'first');
    await idle(page);

    assert.equal(sent.length, 2);
    assert.deepEqual(sent[1].params, sent[0].params);
    assert.equal(sent[0].params.IW_Seq, '1');
    assert.match(sent[0].params.IW_Page, /^[0-9a-f]{16}$/);
    assert.deepEqual(await serverLog(page), ['first: FIRST=on SECOND=off SUBMIT=off']);
    assert.equal(await page.locator('#IW_Notice').count(), 0);
    await page.reload();
    assert.deepEqual(await serverLog(page), ['first: FIRST=on SECOND=off SUBMIT=off']);
  }));

  test('while a proxy answers 502: the page tells, keeps the change, and the next tap takes it along', () => phone(async ({ page }) => {
    const sent = recordEvents(page);
    await listen(page);
    await page.route(isCallback, badGateway);
    await tap(sw(page, 'FIRST'));
    const notice = page.locator('#IW_Notice');
    await notice.waitFor();
    assert.match(await notice.textContent(), /cannot be reached/);
    assert.equal(await checked(page, 'FIRST'), 'switch checked');
    assert.deepEqual(await page.evaluate(() => told), [['unreachable', 502, 'FIRST']]);
    assert.equal(sent.length, 2, 'one post, sent once more');
    await screenshot(page, 'resend-unreachable');

    await page.unroute(isCallback, badGateway);
    await tap(sw(page, 'SECOND'));
    await logShows(page, 'second');
    await idle(page);
    const next = sent[2].params;
    assert.deepEqual([next.IW_Changed, next.FIRST, next.SECOND, next.IW_Seq], ['FIRST,SECOND,', 'true', 'true', '2']);
    // The server has the page's state; FIRST's handler never ran, SECOND's once.
    assert.deepEqual(await serverLog(page), ['second: FIRST=on SECOND=on SUBMIT=off']);
    assert.equal(await notice.count(), 0);
    assert.deepEqual(await page.evaluate(() => told), [['unreachable', 502, 'FIRST'], ['reachable']]);
  }));

  test('with the network down: the plain notice shows, and a full submit takes the change along', () => phone(async ({ page }) => {
    const down = (route) => route.abort('internetdisconnected');
    await page.route(isCallback, down);
    await tap(sw(page, 'FIRST'));
    const notice = page.locator('#IW_Notice');
    await notice.waitFor();
    assert.ok(await notice.isVisible());
    assert.deepEqual(await serverLog(page), []);
    // A tap where it lies puts it away; the change stays kept.
    const box = await notice.boundingBox();
    await page.touchscreen.tap(box.x + box.width - 10, box.y + box.height / 2);
    await notice.waitFor({ state: 'detached' });
    assert.deepEqual(await serverLog(page), []);

    await page.unroute(isCallback, down);
    await Promise.all([page.waitForNavigation(), tap(sw(page, 'SUBMIT'))]);
    assert.deepEqual(await serverLog(page), ['submit: FIRST=on SECOND=off SUBMIT=on']);
    assert.equal(await checked(page, 'FIRST'), 'switch checked');
  }));

  test('a control under the notice takes the tap: the next action goes through once the server is back', () => phone(async ({ page }) => {
    const down = (route) => route.abort('connectionrefused');
    await page.route(isCallback, down);
    await tap(sw(page, 'FIRST'));
    const notice = page.locator('#IW_Notice');
    await notice.waitFor();
    const [n, s] = [await notice.boundingBox(), await sw(page, 'FIRST').boundingBox()];
    assert.ok(n.y + n.height > s.y + s.height / 2, 'the notice lies over the switch');

    await page.unroute(isCallback, down);
    await tap(sw(page, 'FIRST'));
    await logShows(page, 'first');
    await idle(page);
    assert.deepEqual(await serverLog(page), ['first: FIRST=off SECOND=off SUBMIT=off']);
    assert.equal(await notice.count(), 0);
  }));

  test('a handler of the page event may tell the user its own way instead', () => phone(async ({ page }) => {
    await page.evaluate(() => addEventListener('tapkit:unreachable', (e) => {
      e.preventDefault();
      document.title = 'offline: ' + e.detail.controls.join();
    }));
    await page.route(isCallback, (route) => route.abort('connectionrefused'));
    await tap(sw(page, 'SECOND'));
    await page.waitForFunction(() => document.title === 'offline: SECOND');
    await idle(page);
    assert.equal(await page.locator('#IW_Notice').count(), 0);
  }));
});

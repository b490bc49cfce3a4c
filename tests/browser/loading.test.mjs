// How a page loads: its scripts under their content hash, kept by the
// browser and not asked for again; the page and the scripts compressed;
// a new session kept by the page's word that it has loaded, which holds
// nothing up.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPhone, startServer, tap } from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Every request of a page load, as the DevTools protocol saw it.
async function load(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const requests = new Map();
  cdp.on('Network.requestWillBeSent', (e) => {
    requests.set(e.requestId, { url: new URL(e.request.url), method: e.request.method, cached: false });
  });
  cdp.on('Network.requestServedFromCache', (e) => { requests.get(e.requestId).cached = true; });
  cdp.on('Network.responseReceived', (e) => {
    const r = requests.get(e.requestId);
    r.status = e.response.status;
    r.headers = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    r.cached ||= e.response.fromDiskCache || e.response.fromMemoryCache;
  });
  const loaded = page.waitForResponse((r) => new URL(r.url()).pathname === '/$/loaded', { timeout: 5000 }).catch(() => null);
  await page.goto(url);
  await page.waitForLoadState('load');
  return { page, cdp, requests: () => [...requests.values()], loaded };
}

describe('page load', () => {
  let server;
  before(async () => { server = await startServer({ form: 'events', args: ['--provisional-timeout', '1'] }); });
  after(async () => { await server?.stop(); });

  test('scripts come under their hash, compressed, and from the cache when the page loads again', async () => {
    const { context } = await openPhone(browser);
    try {
      const first = await load(context, server.url);
      const [page] = first.requests().filter((r) => r.url.pathname === '/');
      assert.match(page.headers['content-encoding'] ?? '', /^(gzip|br)$/);
      const [runtime] = first.requests().filter((r) => r.url.pathname === '/$/tapkit.js');
      assert.match(runtime.url.search, /^\?v=[0-9a-f]{16}$/);
      assert.equal(runtime.headers['cache-control'], 'public, max-age=31536000, immutable');
      assert.match(runtime.headers['content-encoding'] ?? '', /^(gzip|br)$/);
      // The new session's page said it had loaded, after its load.
      assert.equal((await first.loaded)?.status(), 200);
      await first.page.close();

      const again = await load(context, server.url);
      const scripts = again.requests().filter((r) => r.url.pathname.endsWith('.js'));
      assert.ok(scripts.length > 0);
      assert.deepEqual(scripts.filter((r) => !r.cached).map((r) => r.url.href), []);
      // Its session is established: no word of the page this time.
      assert.equal(await again.loaded, null);
      await tap(again.page.locator('#TAP'));
      await again.page.waitForFunction(() => document.getElementById('STATUS').textContent === 'clicked 1');
    } finally {
      await context.close();
    }
  });

  // A browser that has the scripts from an earlier visit asks for none of
  // them, so only the page's own word keeps the session it gets.
  test('a new session outlives its provisional time once its page has loaded', async () => {
    const { context } = await openPhone(browser);
    try {
      await (await load(context, server.url)).page.close();
      await context.clearCookies();
      const { page, loaded, requests } = await load(context, server.url);
      assert.deepEqual(requests().filter((r) => r.url.pathname.endsWith('.js') && !r.cached), []);
      assert.equal((await loaded)?.status(), 200);
      await page.evaluate(() => { window.survivor = 'no page load'; });
      // Past the server's provisional second, and its sweep.
      await new Promise((r) => setTimeout(r, 2500));
      await tap(page.locator('#TAP'));
      await page.waitForFunction(() => document.getElementById('STATUS').textContent === 'clicked 1');
      assert.equal(await page.evaluate(() => window.survivor), 'no page load');
    } finally {
      await context.close();
    }
  });
});

// On a phone's network the page's word may be lost on the way; it goes
// again, so that a reader's first tap half a minute later still finds the
// session.
test('a lost word that the page has loaded goes again and the session lasts', async () => {
  const server = await startServer({ form: 'events', args: ['--provisional-timeout', '3'] });
  const { context } = await openPhone(browser);
  try {
    await context.addInitScript(() => {
      const fetch = window.fetch;
      window.lostWords = 0;
      window.fetch = function (url, ...rest) {
        if (String(url).endsWith('/$/loaded') && window.lostWords < 2) {
          window.lostWords++;
          return Promise.reject(new TypeError('Failed to fetch'));
        }
        return fetch.call(this, url, ...rest);
      };
    });
    const { page, loaded } = await load(context, server.url);
    assert.equal((await loaded)?.status(), 200);
    assert.equal(await page.evaluate(() => window.lostWords), 2);
    await page.evaluate(() => { window.survivor = 'no page load'; });
    // Past the server's provisional time, and its sweep.
    await new Promise((r) => setTimeout(r, 4500));
    await tap(page.locator('#TAP'));
    await page.waitForFunction(() => document.getElementById('STATUS').textContent === 'clicked 1');
    assert.equal(await page.evaluate(() => window.survivor), 'no page load');
  } finally {
    await context.close();
    await server.stop();
  }
});

// Answers stay readable whatever bytes a page posts: a control character
// and invalid UTF-8 in a posted value still let the page apply every update
// of the callback's answer.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, startServer, tap, withPhone } from './harness.mjs';

let browser;
let server;
before(async () => {
  browser = await launchBrowser();
  server = await startServer({ form: 'hardening' });
});
after(async () => {
  await server?.stop();
  await browser?.close();
});

const done = (page, text) =>
  page.waitForFunction((t) => document.getElementById('DONE').textContent === t, text);

test('a control character and invalid UTF-8 in a posted value: the page applies the answer', async () => {
  await withPhone(browser, server.url, async ({ page }) => {
    // A browser posts valid UTF-8; the bytes of a hand-made post go in on the way.
    const callbacks = (url) => url.pathname === '/$/callback';
    await page.route(callbacks, async (route) => {
      const body = route.request().postData().replace(/(^|&)FIELD=[^&]*/, '$1FIELD=a%01b%00c%FFd');
      await route.continue({ postData: body });
    });
    const field = page.locator('input[name=FIELD]');
    await field.fill('typed');
    await tap(page.locator('#APPLY'));
    await done(page, 'applied 1');
    assert.equal(await field.inputValue(), 'a\u0001b\u0000c\uFFFDd!');
    // The HTML parser drops the NUL of the label's markup; the rest arrives.
    assert.equal(await page.locator('#ECHO').textContent(), 'a\u0001bc\uFFFDd');

    // The session goes on with plain text.
    await page.unroute(callbacks);
    await field.fill('plain');
    await tap(page.locator('#APPLY'));
    await done(page, 'applied 2');
    assert.equal(await page.locator('#ECHO').textContent(), 'plain');
  });
});

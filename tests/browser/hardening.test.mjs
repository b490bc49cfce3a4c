// Answers stay readable whatever bytes a page posts: a control character
// and invalid UTF-8 in a posted value still let the page apply every update
// of the callback's answer. Page loads without a cookie that fill the
// session table do not keep a new visitor from using the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browserAndServer, openPhone, startServer, tap, withPhone } from './harness.mjs';

const fixture = browserAndServer({ form: 'hardening' });

const done = (page, text) =>
  page.waitForFunction((t) => document.getElementById('DONE').textContent === t, text);

test('a control character and invalid UTF-8 in a posted value: the page applies the answer', async () => {
  await withPhone(fixture.browser, fixture.server.url, async ({ page }) => {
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

test('page loads without a cookie past the session table leave a new visitor able to use the page', async () => {
  const small = await startServer({ form: 'hardening', args: ['--max-sessions', '20'] });
  const flood = async (count) => {
    for (let i = 0; i < count; i++) {
      const res = await fetch(`${small.url}/`);
      assert.equal(res.status, 200);
      await res.arrayBuffer();
    }
  };
  const phone = await openPhone(fixture.browser);
  try {
    const { page, context, errors } = phone;
    await flood(60);
    await page.goto(small.url);
    await flood(60);
    await page.locator('input[name=FIELD]').fill('one');
    await tap(page.locator('#APPLY'));
    await done(page, 'applied 1');

    // A visitor back after its session ended has the scripts cached; the
    // page still shows the new session to the server before the flood.
    await context.clearCookies();
    await page.goto(small.url);
    await flood(60);
    await page.locator('input[name=FIELD]').fill('two');
    await tap(page.locator('#APPLY'));
    await done(page, 'applied 1');
    assert.equal(await page.locator('#ECHO').textContent(), 'two');
    assert.deepEqual(errors, []);
  } finally {
    await phone.context.close();
    await small.stop();
  }
});

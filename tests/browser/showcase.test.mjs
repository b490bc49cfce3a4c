// The showcase as a person uses it on a phone: the header's buttons, the
// footer turning the pages in place, and switches whose state the server
// shows after each request.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserAndServer, firstLog, idle, openPhone, screenshot, showcaseBinary, tap, withPhone as runOnPhone,
} from './harness.mjs';

const fixture = browserAndServer({ binary: showcaseBinary() });

// A fresh touch phone (its own session) on the page; userAgent replaces the iPhone's.
const withPhone = (fn, options) => runOnPhone(fixture.browser, fixture.server.url, fn, options);

const visibility = (page, id) => page.locator(`#${id}`).evaluate((el) => getComputedStyle(el).visibility);
const serverState = (page, name) => page.locator(`#STATE_${name}`).textContent();

test('the page is a web application with a header, a footer and the page style', () => withPhone(async ({ page }) => {
  const viewport = await page.locator('head meta[name="viewport"]').count();
  assert.equal(viewport, 1);
  const header = await page.locator('#HEADER').boundingBox();
  const footer = await page.locator('#FOOTER').boundingBox();
  const size = page.viewportSize();
  assert.equal(Math.round(header.y), 0);
  // The page style's viewport scales the page a little above 1.
  assert.ok(Math.abs(footer.y + footer.height - size.height) <= 2, `footer ends at ${footer.y + footer.height}`);
  assert.match(await page.evaluate(() => getComputedStyle(document.body).backgroundImage), /gradient/);
}));

test('no page of the showcase logs an error or fails a request, the icon included', async () => {
  const { context, page, errors } = await openPhone(fixture.browser);
  const failed = [];
  page.on('requestfailed', (r) => failed.push(`${r.url()}: ${r.failure()?.errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) failed.push(`${r.url()}: ${r.status()}`); });
  await page.goto(fixture.server.url);
  // The browser asks for the icon on its own (a 404 would be a console
  // error); it is a real one.
  const icon = await page.request.get(`${fixture.server.url}/favicon.ico`);
  assert.equal(icon.status(), 200);
  assert.equal(icon.headers()['content-type'], 'image/x-icon');
  assert.deepEqual([...(await icon.body()).subarray(0, 4)], [0, 0, 1, 0]);

  // Turn through every page, back to the first.
  const pages = await page.evaluate(() => [...document.querySelectorAll('[id$="PAGE"]')].map((e) => e.id));
  assert.ok(pages.length >= 10, pages.join());
  const shown = [];
  for (let turn = 0; turn < pages.length; turn++) {
    shown.push(await page.evaluate((ids) => ids.find((id) => getComputedStyle(document.getElementById(id))
      .visibility === 'visible'), pages));
    await tap(page.locator('#FOOTER img').last());
    await idle(page);
    await page.waitForLoadState('networkidle');
  }
  assert.deepEqual([...shown].sort(), [...pages].sort());
  assert.deepEqual(failed, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the header buttons each reach their own handler', () => withPhone(async ({ page }) => {
  await tap(page.locator('#HEADER').getByText('Back', { exact: true }));
  await idle(page);
  assert.equal(await firstLog(page), 'Header: Back tapped');
  await tap(page.locator('#HEADER').getByText('About', { exact: true }));
  await idle(page);
  assert.match(await firstLog(page), /^Header: tapkit/);
}));

test('the footer turns the pages in place and switches post their state', () => withPhone(async ({ page }) => {
  await page.evaluate(() => { window.marker = 'same page'; });
  assert.equal(await visibility(page, 'SWITCHESPAGE'), 'hidden');
  await tap(page.locator('#FOOTER img').last());
  await idle(page);
  assert.equal(await visibility(page, 'SWITCHESPAGE'), 'visible');
  assert.equal(await visibility(page, 'BUTTONSPAGE'), 'hidden');

  assert.equal(await serverState(page, 'DEFAULTSWITCH'), 'DefaultSwitch=off');
  await tap(page.locator('#DEFAULTSWITCH'));
  await idle(page);
  assert.equal(await serverState(page, 'DEFAULTSWITCH'), 'DefaultSwitch=on');
  assert.equal(await firstLog(page), 'DefaultSwitch: on');
  assert.equal(await page.evaluate(() => window.marker), 'same page');

  // The disabled switch sends nothing and the server keeps its state.
  await tap(page.locator('#DISABLEDSWITCH'));
  await idle(page);
  assert.equal(await serverState(page, 'DISABLEDSWITCH'), 'DisabledSwitch=off');
  await screenshot(page, 'showcase-switches');

  // The custom switch submits the page; the new page shows the server's state.
  await Promise.all([page.waitForNavigation(), tap(page.locator('#CUSTOMSWITCH'))]);
  assert.equal(await serverState(page, 'CUSTOMSWITCH'), 'CustomSwitch=off');
  assert.equal(await serverState(page, 'DEFAULTSWITCH'), 'DefaultSwitch=on');
  assert.equal(await firstLog(page), 'CustomSwitch: off');
  assert.equal(await visibility(page, 'SWITCHESPAGE'), 'visible');

  await tap(page.locator('#FOOTER img').first());
  await idle(page);
  assert.equal(await visibility(page, 'BUTTONSPAGE'), 'visible');
}));

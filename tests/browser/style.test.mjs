// The page style in a real browser, on a phone with touch: its lines in the
// page head (once each, however often the page is viewed), the body's
// gradient and font, and the address-bar script scrolling the page.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPhone, startServer, tap } from './harness.mjs';

const HEAD_LINES = [
  ['meta', 'viewport', 'initial-scale=1.0001, minimum-scale=1.0001, maximum-scale=1.0001, user-scalable=no'],
  ['meta', 'apple-mobile-web-app-status-bar-style', 'black'],
  ['link', 'apple-touch-startup-image', '/startup.png'],
  ['link', 'apple-touch-icon-precomposed', '/icon.png'],
  ['link', 'icon', '/icon.png'],
  ['meta', 'apple-mobile-web-app-capable', 'yes'],
];

let browser;
let server;
let changing;
before(async () => {
  browser = await launchBrowser();
  [server, changing] = await Promise.all([startServer({ form: 'style' }), startServer({ form: 'style-change' })]);
});
after(async () => {
  await server?.stop();
  await changing?.stop();
  await browser?.close();
});

// The named meta and rel'd link lines of document.head, in page order.
function headLines(page) {
  return page.evaluate(() => {
    const lines = [];
    for (const el of document.head.querySelectorAll('meta[name], link[rel]')) {
      if (el.tagName === 'META') lines.push(['meta', el.getAttribute('name'), el.getAttribute('content')]);
      else lines.push(['link', el.getAttribute('rel'), el.getAttribute('href')]);
    }
    return lines;
  });
}

test('the head lines stand in document.head once each, view after view', async () => {
  const { context, page, errors } = await openPhone(browser, server.url);
  try {
    assert.deepEqual(await headLines(page), HEAD_LINES);
    // The same session views the page again: the head does not grow.
    await page.reload();
    await page.reload();
    assert.deepEqual(await headLines(page), HEAD_LINES);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the body has its gradient, font and touch settings; the style DIV shows nothing', async () => {
  const { context, page, errors } = await openPhone(browser, server.url);
  try {
    const body = await page.evaluate(() => {
      const s = getComputedStyle(document.body);
      const div = document.getElementById('PAGESTYLE');
      return {
        image: s.backgroundImage,
        attachment: s.backgroundAttachment,
        family: s.fontFamily,
        weight: s.fontWeight,
        size: s.fontSize,
        color: s.color,
        margin: s.margin,
        padding: s.padding,
        userSelect: s.webkitUserSelect || s.userSelect,
        tapHighlight: s.webkitTapHighlightColor,
        divDisplay: div && getComputedStyle(div).display,
      };
    });
    assert.match(body.image, /gradient/);
    const colors = body.image.match(/rgb\(\d+, \d+, \d+\)/g);
    assert.deepEqual(colors, ['rgb(197, 204, 212)', 'rgb(128, 64, 64)']);
    assert.equal(body.attachment, 'fixed');
    assert.match(body.family, /Helvetica/);
    assert.equal(body.weight, '700');
    assert.equal(body.size, '14px');
    assert.equal(body.color, 'rgb(34, 34, 34)');
    assert.equal(body.margin, '0px');
    assert.equal(body.padding, '0px');
    assert.equal(body.userSelect, 'none');
    assert.equal(body.tapHighlight, 'rgba(0, 0, 0, 0)');
    assert.equal(body.divDisplay, 'none');
    // Text of the page takes the body's font.
    const label = await page.locator('#TOPLABEL').evaluate((el) => getComputedStyle(el).fontFamily);
    assert.match(label, /Helvetica/);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the address-bar script scrolls to (0, 1) after load and on an orientation change, without errors', async () => {
  const { context, page, errors } = await openPhone(browser, server.url);
  try {
    assert.equal(await page.evaluate(() => typeof window.PAGESTYLEhidescrollbar), 'function');
    await page.waitForFunction(() => window.scrollY === 1);

    // The listener of the event the browser offers scrolls back to (0, 1).
    await page.evaluate(() => window.scrollTo(0, 300));
    await page.waitForFunction(() => window.scrollY === 300);
    await page.evaluate(() => {
      window.dispatchEvent(new Event('onorientationchange' in window ? 'orientationchange' : 'resize'));
    });
    await page.waitForFunction(() => window.scrollY === 1);

    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("the browser takes the style's icon for its tab, not the server's default one", async () => {
  const { context, page, errors } = await openPhone(browser);
  try {
    const asked = [];
    page.on('request', (r) => asked.push(new URL(r.url()).pathname));
    const icon = page.waitForResponse((r) => new URL(r.url()).pathname === '/icon.png');
    await page.goto(server.url);
    assert.equal((await icon).status(), 200);
    await page.waitForLoadState('networkidle');
    assert.ok(!asked.includes('/favicon.ico'), asked.join(' '));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('after its properties change, a reload shows exactly the lines they give, beside the developer\'s own', async () => {
  const { context, page, errors } = await openPhone(browser, changing.url);
  try {
    const viewport = HEAD_LINES[0];
    const capable = ['meta', 'apple-mobile-web-app-capable', 'yes'];
    const theme = ['meta', 'theme-color', '#336699'];
    // The developer's capable line stands first; the style adds none of its own.
    assert.deepEqual(await headLines(page),
      [capable, theme, viewport, ['link', 'apple-touch-icon', '/icon.png'], ['link', 'icon', '/icon.png']]);

    await tap(page.locator('#CHANGE span.button'));
    await page.waitForFunction(() => document.getElementById('CHANGE').textContent.includes('Changed'));
    await page.reload();
    // One home-screen icon link, the precomposed one; the developer's capable line stays
    // although FullScreen is off.
    assert.deepEqual(await headLines(page),
      [capable, theme, viewport, ['link', 'apple-touch-icon-precomposed', '/icon.png'], ['link', 'icon', '/icon.png']]);
    await page.reload();
    assert.deepEqual(await headLines(page),
      [capable, theme, viewport, ['link', 'apple-touch-icon-precomposed', '/icon.png'], ['link', 'icon', '/icon.png']]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

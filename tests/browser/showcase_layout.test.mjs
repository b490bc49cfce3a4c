// The showcase on the narrowest phone (320 x 568) and on a desktop window:
// on every page each control stays inside the window's width with its
// caption whole and above the event log, and the log keeps to its strip
// however many events come, so that the footer's arrows still turn pages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browserAndServer, collectConsoleErrors, idle, PHONE, showcaseBinary, tap, visible } from './harness.mjs';

const fixture = browserAndServer({ binary: showcaseBinary() });

const SMALL_PHONE = { ...PHONE, viewport: { width: 320, height: 568 } };
const DESKTOP = { viewport: { width: 1280, height: 800 } };

// What is wrong with the page shown: controls past the right edge, captions
// cut short (an ellipsis), controls reaching under the event log.
function faults(page) {
  return page.evaluate(() => {
    const region = [...document.querySelectorAll('form > [id$="PAGE"]')]
      .find((el) => getComputedStyle(el).visibility === 'visible');
    const logTop = document.getElementById('LOG').getBoundingClientRect().top;
    const found = [];
    // What shows of an element: its box less what its containers clip away
    // inside the window (a switch's sliding strip is wider than the switch).
    // A container that reaches the window's edge clips at that edge, which
    // is the fault looked for.
    // Something its containers clip away whole (a page-flip face waiting
    // beside the shown one) is no cut control.
    const shown = (el) => {
      let { left, top, right, bottom } = el.getBoundingClientRect();
      let hidden = false;
      for (let p = el.parentElement; p && p !== region; p = p.parentElement) {
        if (getComputedStyle(p).overflow === 'visible') continue;
        const c = p.getBoundingClientRect();
        if (left >= c.right || right <= c.left || top >= c.bottom || bottom <= c.top) hidden = true;
        if (c.right > innerWidth - 1) continue;
        [left, top, right, bottom] = [Math.max(left, c.left), Math.max(top, c.top), Math.min(right, c.right), Math.min(bottom, c.bottom)];
      }
      return { left, top, right, bottom, hidden };
    };
    for (const el of region.querySelectorAll('*')) {
      const box = shown(el);
      const style = getComputedStyle(el);
      if (box.hidden || box.right <= box.left || box.bottom <= box.top || style.visibility !== 'visible') continue;
      if (box.right > innerWidth + 0.5) found.push(`${el.id || el.tagName} ends at x ${Math.round(box.right)}`);
      if (style.textOverflow === 'ellipsis' && el.scrollWidth > el.clientWidth + 1)
        found.push(`${el.id || el.tagName} cuts "${el.textContent.trim()}"`);
    }
    // The page's own controls, not what scrolls inside a list or region.
    for (const el of region.children) {
      const box = el.getBoundingClientRect();
      if (el.id && getComputedStyle(el).visibility === 'visible' && box.height > 0 && box.bottom > logTop + 2)
        found.push(`${el.id} reaches y ${Math.round(box.bottom)}, under the log at ${Math.round(logTop)}`);
    }
    return { page: region.id, found };
  });
}

async function everyPage(options, press) {
  const context = await fixture.browser.newContext(options);
  const page = await context.newPage();
  const errors = collectConsoleErrors(page);
  try {
    await page.goto(fixture.server.url);
    const count = await page.locator('form > [id$="PAGE"]').count();
    assert.ok(count >= 15, `${count} pages`);
    const seen = [];
    for (let i = 0; i < count; i++) {
      const { page: id, found } = await faults(page);
      assert.deepEqual(found, [], `page ${id}`);
      seen.push(id);
      await press(page.locator('#FOOTER img').last());
      await idle(page);
    }
    assert.equal(new Set(seen).size, count, `every page once: ${seen}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

test('every page fits a 320 x 568 phone', () => everyPage(SMALL_PHONE, (l) => tap(l)));

test('every page fits a desktop window, clicked with the mouse', () => everyPage(DESKTOP, (l) => l.click()));

test('after 30 events the log keeps to its strip and the footer still turns the page', async () => {
  const context = await fixture.browser.newContext(SMALL_PHONE);
  const page = await context.newPage();
  try {
    await page.goto(fixture.server.url);
    for (let i = 0; i < 30; i++) {
      await tap(page.locator('#ASYNCBUTTON'));
      await idle(page);
    }
    assert.equal(await page.locator('#LOG .logline').first().textContent(), 'AsyncButton: asynchronous tap 30');
    const log = await page.locator('#LOG').boundingBox();
    const footer = await page.locator('#FOOTER').boundingBox();
    const content = await page.locator('#LOG > *').first().boundingBox();
    assert.ok(content.y + content.height <= footer.y + 0.5, `the log's lines end at ${content.y + content.height}, the footer starts at ${footer.y}`);
    assert.ok(log.y + log.height <= footer.y + 0.5);

    await tap(page.locator('#FOOTER img').last());
    await idle(page);
    assert.ok(await visible(page, 'SWITCHESPAGE'), 'the next arrow turned the page');
    await tap(page.locator('#FOOTER img').first());
    await idle(page);
    assert.ok(await visible(page, 'BUTTONSPAGE'), 'the previous arrow turned it back');
  } finally {
    await context.close();
  }
});

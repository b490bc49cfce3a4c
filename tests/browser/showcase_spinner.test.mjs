// The showcase's picker pages as a person uses them on a phone: turn the
// footer's pages to the date and time pickers and to the custom wheels,
// turn wheels with the finger, and read the server's Date, Time and
// selections that the page shows after each stop.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserAndServer, firstLog, idle, line, screenshot, showcaseBinary, tap, touchDrag, turnToPage, visible,
  withPhone as runOnPhone,
} from './harness.mjs';

const fixture = browserAndServer({ binary: showcaseBinary() });

const withPhone = (fn) => runOnPhone(fixture.browser, fixture.server.url, fn);
const state = (page, name) => page.locator(`#STATE_${name}`).textContent();

// A slow drag by dy pixels on wheel `slot` of spinner `name`, then the stop's answer.
async function turn(page, name, slot, dy) {
  const column = await page.locator(`#${name}sw-slots > div`).nth(slot).boundingBox();
  const frame = await page.locator(`#${name}`).boundingBox();
  const from = { x: column.x + column.width / 2, y: frame.y + 107 };
  const before = await page.evaluate((n) => FindElem(n).value, name);
  await touchDrag(page, line(from, { x: from.x, y: from.y + dy }, Math.ceil(Math.abs(dy) / 4)), { stepMs: 30 });
  await page.waitForFunction(([n, b]) => FindElem(n).value !== b, [name, before]);
  await idle(page);
}

const ymd = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

test('the date and time pickers, one a page, show the server\'s Date and Time after each stop', () => withPhone(async ({ page }) => {
  await turnToPage(page, 'SPINNERPAGE');
  // The server's clock: the pickers open on today and now.
  const today = new Date();
  const [y, m, d] = (await state(page, 'DATE')).split('-').map(Number);
  assert.ok(Math.abs(new Date(y, m - 1, d) - new Date(today.getFullYear(), today.getMonth(), today.getDate())) <= 86400000);

  // One year on.
  await turn(page, 'DATEPICKER', 2, -40);
  const next = new Date(y + 1, m - 1, Math.min(d, new Date(y + 1, m, 0).getDate()));
  assert.equal(await state(page, 'DATE'), ymd(next));
  assert.equal(await firstLog(page), `DatePicker: wheel 2 stopped at ${y + 1}`);

  // AM and PM swap: twelve hours on or back.
  await turnToPage(page, 'TIMEPAGE');
  const [hh, mm] = (await state(page, 'TIME')).split(':').map(Number);
  await turn(page, 'TIMEPICKER', 2, hh >= 12 ? 40 : -40);
  assert.equal(await state(page, 'TIME'), `${String((hh + 12) % 24).padStart(2, '0')}:${String(mm).padStart(2, '0')}`);
  await screenshot(page, 'showcase-pickers');
}));

test('the custom wheels: the server sees each selection', () => withPhone(async ({ page }) => {
  await turnToPage(page, 'WHEELSPAGE');
  assert.equal(await state(page, 'FRUIT'), 'Cherry');
  assert.equal(await state(page, 'SIZE'), 'Medium');
  await turn(page, 'ORDERPICKER', 0, -40);
  assert.equal(await state(page, 'FRUIT'), 'Grape');
  await turn(page, 'ORDERPICKER', 1, -40);
  assert.equal(await state(page, 'SIZE'), 'Large');
  assert.equal(await page.evaluate(() => window.lastWheelText), 'Large');
  assert.equal(await firstLog(page), 'OrderPicker: Size is now Large');
  await screenshot(page, 'showcase-wheels');
}));

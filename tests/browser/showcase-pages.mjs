// Reaching a page of the showcase as a person does: the footer's next
// arrow, until the page's region shows.
import assert from 'node:assert/strict';
import { tap } from './harness.mjs';

export async function showcasePage(page, id) {
  const shown = () => page.locator(`#${id}`).evaluate((el) => getComputedStyle(el).visibility === 'visible');
  for (let i = 0; i < 30 && !(await shown()); i++) {
    await tap(page.locator('#FOOTER img').last());
    await page.evaluate(() => IW.idle());
  }
  assert.ok(await shown(), `${id} not reached`);
}

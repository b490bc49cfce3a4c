// The README's first program on a phone: opens URL in a 390 x 844 iPhone
// context and checks that the page is laid out at the phone's width (not
// the 980 px of a page without a viewport), that the header and both
// controls show at phone size with their captions whole, and that a tap
// reaches the server and comes back.
//   node tests/package/phone.mjs URL
import assert from 'node:assert/strict';
import { idle, launchBrowser, openPhone, PHONE, screenshot, tap } from '../browser/harness.mjs';

const url = process.argv[2];
const browser = await launchBrowser();
try {
  const { page, errors } = await openPhone(browser, url);
  // The page style's viewport zooms a hair above 1 (389.96 px).
  const layout = await page.evaluate(() => innerWidth);
  assert.ok(Math.abs(layout - PHONE.viewport.width) <= 1, `the page is laid out ${layout} px wide, not at the phone's width`);

  // Each element whole: inside the window, its text not cut, readable.
  const whole = (id) => page.locator(`#${id}`).evaluate((el) => {
    const box = el.getBoundingClientRect();
    const shown = [el, ...el.querySelectorAll('*')].filter((e) => !['SCRIPT', 'STYLE'].includes(e.tagName));
    const text = shown.find((e) => [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()));
    const cut = shown.filter((e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflow !== 'visible');
    return {
      left: box.left, right: box.right, top: box.top, width: box.width, height: box.height,
      text: el.innerText.trim(),
      fontSize: text ? parseFloat(getComputedStyle(text).fontSize) : 0,
      cut: cut.map((e) => e.id || e.tagName),
    };
  });
  const width = layout;
  const header = await whole('HEADER');
  assert.ok(header.top === 0 && header.left === 0 && Math.abs(header.width - width) <= 1, `the header spans the top: ${JSON.stringify(header)}`);
  for (const [id, text] of [['HEADER', 'Hello'], ['GREETING', 'Nobody has tapped yet.'], ['TAPME', 'Tap me']]) {
    const el = await whole(id);
    assert.equal(el.text, text, id);
    assert.ok(el.left >= 0 && el.right <= width + 0.5, `${id} within the phone's width: ${JSON.stringify(el)}`);
    assert.ok(el.height >= 20, `${id} is ${el.height} px high`);
    assert.ok(el.fontSize >= 14, `${id}'s text is ${el.fontSize} px`);
    assert.deepEqual(el.cut, [], `${id}'s text is cut`);
  }
  // The caption's own text fits the button (no "Tap..." for "Tap me").
  const caption = await page.getByText('Tap me', { exact: true }).evaluate((el) => [el.scrollWidth, el.clientWidth]);
  assert.ok(caption[0] <= caption[1] + 1, `the button's caption needs ${caption[0]} px of ${caption[1]}`);

  await tap(page.locator('#TAPME'));
  await idle(page);
  assert.equal((await whole('GREETING')).text, 'Tapped 1 time.');
  await screenshot(page, 'package-hello-phone');
  assert.deepEqual(errors, []);
} finally {
  await browser.close();
}
console.log('the README\'s program shows its header and both controls whole on a 390 px phone');

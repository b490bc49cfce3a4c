// The edit box in a real browser, on the test server's "edit" form: the
// clear button shows only over some text and clears the field in the page;
// the action button submits or calls back; typed text reaches the server
// with the next request after the field loses the focus; the icons are
// drawn; awkward text survives the page and an asynchronous update.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserAndServer, idle, recordEvents, screenshot, serverLog, showcaseBinary, startServer, tap, turnToPage,
  withPhone as runOnPhone,
} from './harness.mjs';

const fixture = browserAndServer({ form: 'edit' });

const withPhone = (fn) => runOnPhone(fixture.browser, fixture.server.url, fn);

const button = (page, name) => page.locator(`#${name}BtnCanvas`);
const buttonShown = (page, name) => page.evaluate((n) => getComputedStyle(document.getElementById(`${n}BtnCanvas`)).visibility, name);
const value = (page, name) => page.evaluate((n) => document.getElementById(n).value, name);
// A tap on the page's empty lower part: the field loses the focus.
const tapAway = (page) => page.touchscreen.tap(350, 800);

const AWKWARD = 'say "hi" <b>&amp; \\ back\nslash</script>';
// A one-line field drops line breaks from what it is given.
const inField = (text) => text.replace(/\n/g, '');

describe('the clear button', () => {
  test('hides while the field is empty, shows on typing, and clears without a request, keeping the focus', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    assert.equal(await buttonShown(page, 'PLAINEDIT'), 'hidden');
    assert.equal(await buttonShown(page, 'ASYNCEDIT'), 'visible');
    assert.equal(await buttonShown(page, 'INSIDEEDIT'), 'hidden');

    await tap(page.locator('#PLAINEDIT'));
    await page.keyboard.type('abc');
    assert.equal(await value(page, 'PLAINEDIT'), 'abc');
    assert.equal(await buttonShown(page, 'PLAINEDIT'), 'visible');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    assert.equal(await buttonShown(page, 'PLAINEDIT'), 'hidden');
    await page.keyboard.type('typed');

    await tap(button(page, 'PLAINEDIT'));
    assert.equal(await value(page, 'PLAINEDIT'), '');
    assert.equal(await buttonShown(page, 'PLAINEDIT'), 'hidden');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'PLAINEDIT');
    await page.keyboard.type('x');
    assert.equal(await value(page, 'PLAINEDIT'), 'x');
    await page.waitForTimeout(100);
    assert.equal(sent.length, 0);
  }));
});

describe('the action button', () => {
  test('with OnButtonClick it submits the page and does not clear; the server has the text', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    await Promise.all([page.waitForNavigation(), tap(button(page, 'SUBMITEDIT'))]);
    assert.deepEqual(sent.map((r) => [r.path, r.params.IW_Action]), [['/$/submit', 'SUBMITEDIT']]);
    assert.match((await serverLog(page))[0], /^submit: .* SUBMITEDIT=\[to submit\] /);
    assert.equal(await value(page, 'SUBMITEDIT'), 'to submit');
  }));

  test('with OnAsyncButtonClick as well it calls back, neither clears nor submits, and the update lands in place', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const before = await page.evaluate(() => JSON.stringify(['AWKWARDEDITDIV', 'AWKWARDEDIT'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [r.left, r.top];
    })));
    await tap(button(page, 'ASYNCEDIT'));
    await idle(page);
    assert.deepEqual(sent.map((r) => [r.path, r.params.IW_CallBack, r.params.IW_Event]),
      [['/$/callback', 'ASYNCEDIT.DoOnAsyncButtonClick', 'onClick']]);
    assert.equal(sent[0].params.ASYNCEDIT, 'keep me');
    assert.equal(await value(page, 'ASYNCEDIT'), 'keep me');
    assert.equal(await page.evaluate(() => window.seen), 'keep me');
    await page.waitForFunction(() => document.getElementById('LOG').textContent.startsWith('async:'));
    assert.match((await serverLog(page))[0], /^async: .* ASYNCEDIT=\[keep me\] /);

    // The handler rewrote one edit's text and hid another.
    assert.equal(await value(page, 'AWKWARDEDIT'), inField(`2: ${AWKWARD}`));
    const after = await page.evaluate(() => JSON.stringify(['AWKWARDEDITDIV', 'AWKWARDEDIT'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [r.left, r.top];
    })));
    assert.equal(after, before);
    const hidden = await page.evaluate(() => ['HIDDENEDITDIV', 'HIDDENEDIT', 'HIDDENEDITBtnCanvas']
      .map((id) => getComputedStyle(document.getElementById(id)).visibility));
    assert.deepEqual(hidden, ['hidden', 'hidden', 'hidden']);

    // And shown again by the next tap; the updated clear button of the
    // empty field stays hidden, the typed one shows.
    await tap(button(page, 'ASYNCEDIT'));
    await idle(page);
    await page.waitForFunction(() => getComputedStyle(document.getElementById('HIDDENEDITDIV')).visibility === 'visible');
    assert.equal(await buttonShown(page, 'HIDDENEDIT'), 'visible');
    assert.equal(await buttonShown(page, 'PLAINEDIT'), 'hidden');
    await tap(page.locator('#PLAINEDIT'));
    await page.keyboard.type('abc');
    await tap(button(page, 'ASYNCEDIT'));
    await idle(page);
    await page.waitForFunction(() => document.getElementById('LOG').textContent.split(' | ').length === 3);
    assert.equal(await value(page, 'PLAINEDIT'), 'abc');
    assert.equal(await buttonShown(page, 'PLAINEDIT'), 'visible');
  }));

  test('an edit the server rewrote keeps its full height, and a tap in its lower part lands in it',
    () => withPhone(async ({ page }) => {
      const box = () => page.evaluate(() => {
        const w = document.getElementById('AWKWARDEDITDIV').getBoundingClientRect();
        const f = document.getElementById('AWKWARDEDIT').getBoundingClientRect();
        return { top: w.top, left: w.left, width: w.width, height: w.height, field: [f.top, f.height] };
      });
      const before = await box();
      await tap(button(page, 'ASYNCEDIT'));
      await idle(page);
      await page.waitForFunction(() => document.getElementById('LOG').textContent.startsWith('async:'));
      assert.equal(await value(page, 'AWKWARDEDIT'), inField(`2: ${AWKWARD}`));
      const after = await box();
      assert.deepEqual(after, before);
      // Near the bottom of the box (above its border and padding), left of the button.
      await page.touchscreen.tap(after.left + after.width / 3, after.top + after.height - 5);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'AWKWARDEDIT');
    }));

  test('a custom button is the image, and without an image there is no button', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    assert.equal(await page.locator('#CUSTOMEDITDIV canvas').count(), 0);
    assert.equal(await page.locator('#BAREEDITDIV canvas, #BAREEDITDIV img').count(), 0);
    await tap(page.locator('#CUSTOMEDITDIV img'));
    await idle(page);
    assert.deepEqual(sent.map((r) => r.params.IW_CallBack), ['CUSTOMEDIT.DoOnAsyncButtonClick']);
  }));
});

describe('typing', () => {
  test('the text typed reaches the server with the next request after the field loses the focus', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const background = () => page.evaluate(() => getComputedStyle(document.getElementById('PLAINEDITDIV')).backgroundColor);
    assert.equal(await background(), 'rgb(255, 255, 255)');
    await tap(page.locator('#PLAINEDIT'));
    // Its focus color, then white again.
    assert.equal(await background(), 'rgb(255, 255, 224)');
    await page.keyboard.type('hello there');
    await tapAway(page);
    assert.equal(await background(), 'rgb(255, 255, 255)');
    assert.equal(await page.evaluate(() => window.ChangedControls), 'PLAINEDIT,');
    assert.equal(sent.length, 0);

    await tap(button(page, 'ASYNCEDIT'));
    await idle(page);
    assert.equal(sent[0].params.IW_Changed, 'PLAINEDIT,');
    assert.equal(sent[0].params.PLAINEDIT, 'hello there');
    await page.waitForFunction(() => document.getElementById('LOG').textContent.startsWith('async:'));
    assert.match((await serverLog(page))[0], /^async: PLAINEDIT=\[hello there\] /);
  }));

  test('keyboards: e-mail, and a four-digit password field', () => withPhone(async ({ page }) => {
    const attrs = await page.evaluate(() => ['MAILEDIT', 'PINEDIT'].map((id) => {
      const el = document.getElementById(id);
      return [el.type, el.getAttribute('autocapitalize'), el.getAttribute('pattern'), el.maxLength];
    }));
    assert.deepEqual(attrs, [['email', 'off', null, -1], ['password', null, null, 4]]);
    await tap(page.locator('#PINEDIT'));
    await page.keyboard.type('123456');
    assert.equal(await value(page, 'PINEDIT'), '1234');
  }));
});

describe('the page', () => {
  test('no two elements share an id; awkward text shows as it is', () => withPhone(async ({ page }) => {
    const ids = await page.evaluate(() => [...document.querySelectorAll('[id]')].map((e) => e.id));
    assert.deepEqual(ids.filter((id, i) => ids.indexOf(id) !== i), []);
    assert.ok(ids.includes('PLAINEDITDIV') && ids.includes('PLAINEDIT') && ids.includes('PLAINEDITBtnCanvas'));
    assert.equal(await value(page, 'AWKWARDEDIT'), inField(AWKWARD));
    // The input sits in its wrapper, the wrapper where the form puts it.
    const box = await page.evaluate(() => {
      const w = document.getElementById('PLAINEDITDIV').getBoundingClientRect();
      return { left: w.left, top: w.top, tag: document.getElementById('PLAINEDIT').parentElement.id };
    });
    assert.deepEqual(box, { left: 20, top: 20, tag: 'PLAINEDITDIV' });
  }));

  test('every button type draws its icon', () => withPhone(async ({ page }) => {
    // [edit, [x, y, expected]]: 'button' the button color #BABABA, 'white'
    // the field's background, 'clear' nothing drawn.
    const cases = {
      ASYNCEDIT: [[8, 2, 'button'], [3, 8, 'button'], [8, 8, 'white'], [5, 5, 'white'], [18, 18, 'clear']],
      SUBMITEDIT: [[6, 8, 'button'], [11, 7, 'button'], [6, 4, 'clear'], [16, 8, 'clear']],
      HIDDENEDIT: [[3, 7, 'button'], [8, 2, 'button'], [8, 9, 'clear'], [17, 17, 'clear']],
      AWKWARDEDIT: [[12, 10, 'button'], [10, 4, 'button'], [8, 10, 'clear'], [17, 17, 'clear']],
    };
    const pixels = await page.evaluate((c) => Object.fromEntries(Object.entries(c).map(([name, points]) => {
      const ctx = document.getElementById(`${name}BtnCanvas`).getContext('2d');
      return [name, points.map(([x, y]) => Array.from(ctx.getImageData(x, y, 1, 1).data))];
    })), cases);
    const kind = ([r, g, b, a]) => {
      if (a < 40) return 'clear';
      if (a > 200 && r === g && g === b && Math.abs(r - 186) < 20) return 'button';
      if (a > 200 && r > 240 && g > 240 && b > 240) return 'white';
      return `rgba(${r},${g},${b},${a})`;
    };
    for (const [name, points] of Object.entries(cases)) {
      assert.deepEqual(pixels[name].map(kind), points.map((p) => p[2]), name);
    }
    await screenshot(page, 'edit-icons', { clip: { x: 0, y: 0, width: 390, height: 400 }, fullPage: false });
  }));
});

describe('the showcase page', () => {
  let showcase;
  before(async () => { showcase = await startServer({ binary: showcaseBinary() }); });
  after(async () => { await showcase?.stop(); });

  test('edits of every keyboard report their text; the password only its length', () => runOnPhone(fixture.browser, showcase.url, async ({ page }) => {
    await turnToPage(page, 'EDITPAGE');
    const types = await page.evaluate(() => ['TEXTEDIT', 'EMAILEDIT', 'PHONEEDIT', 'DIGITSEDIT', 'URLEDIT', 'PASSWORDEDIT']
      .map((id) => document.getElementById(id).type));
    assert.deepEqual(types, ['text', 'email', 'tel', 'text', 'url', 'password']);

    await tap(page.locator('#EMAILEDIT'));
    await page.keyboard.press('End');
    await page.keyboard.type('.au');
    await tap(button(page, 'EMAILEDIT'));
    await idle(page);
    await page.waitForFunction(() => document.querySelector('#LOG .logline').textContent.startsWith('EmailEdit'));
    assert.equal(await page.locator('#LOG .logline').first().textContent(), 'EmailEdit: "someone@example.com.au"');

    await tap(page.locator('#PASSWORDEDIT'));
    await page.keyboard.type('<secret>');
    await tap(button(page, 'PASSWORDEDIT'));
    await idle(page);
    await page.waitForFunction(() => document.querySelector('#LOG .logline').textContent.startsWith('PasswordEdit'));
    assert.equal(await page.locator('#LOG .logline').first().textContent(), 'PasswordEdit: 8 characters');

    await tap(page.locator('#URLEDITDIV img'));
    await idle(page);
    await page.waitForFunction(() => document.querySelector('#LOG .logline').textContent.startsWith('URLEdit'));
    await tap(button(page, 'TEXTEDIT'));
    assert.equal(await value(page, 'TEXTEDIT'), '');
    await screenshot(page, 'showcase-edit');
  }));
});

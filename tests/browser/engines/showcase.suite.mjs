// The showcase in every engine, as a person uses it: each page loads without
// a script error and is kept as a screenshot, and each control's main path
// works with the engine's own input (touch where it has it, the mouse
// where it has not).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { showcaseBinary } from '../harness.mjs';
import { ENGINES, forEachEngine } from './index.mjs';

// The showcase's pages, in the footer's order: the regions the form holds
// directly, each named after its page.
const pages = (phone) => phone.evaluate(() =>
  Array.from(document.querySelectorAll('#SubmitForm > div[id$="PAGE"]'), (el) => el.id));

const SYDNEY = { latitude: -33.8568, longitude: 151.2153 };

const shown = (phone, id) => phone.evaluate((i) => {
  const el = document.getElementById(i);
  return !!el && getComputedStyle(el).visibility === 'visible' && getComputedStyle(el).display !== 'none';
}, id);

const log = (phone) => phone.text('#LOG .logline');

// Taps and waits for what the tap started (requests, transitions) to end.
async function tap(phone, target) {
  await phone.tap(target);
  await phone.settle();
}

async function turnTo(phone, region) {
  const count = (await pages(phone)).length;
  for (let i = 0; i < count && !(await shown(phone, region)); i++) await tap(phone, '#FOOTER .rightButton img');
  assert.ok(await shown(phone, region), `${region} not reached`);
}

// A drag from the middle of an element by (dx, dy), in steps of about 8 px.
async function dragBy(phone, selector, dx, dy, { stepMs = 16 } = {}) {
  const at = await phone.pointOf(selector);
  const steps = Math.max(2, Math.ceil(Math.hypot(dx, dy) / 8));
  const points = Array.from({ length: steps + 1 }, (_, i) => ({ x: at.x + (dx * i) / steps, y: at.y + (dy * i) / steps }));
  await phone.drag(points, { stepMs });
  await phone.settle();
}

forEachEngine(ENGINES, { binary: showcaseBinary() }, (fixture) => {
  test('every page loads without a script error; each is kept as a screenshot', () => fixture.withPhone(async (phone) => {
    const all = await pages(phone);
    for (const id of ['BUTTONSPAGE', 'LISTPAGE', 'SPINNERPAGE', 'POPUPPAGE', 'GEOLOCATIONPAGE']) {
      assert.ok(all.includes(id), `${id} among ${all}`);
    }
    const seen = [];
    for (let i = 0; i < all.length; i++) {
      const current = [];
      for (const id of all) if (await shown(phone, id)) current.push(id);
      assert.equal(current.length, 1, `one page at a time, not ${current}`);
      seen.push(current[0]);
      await phone.screenshot(current[0].toLowerCase());
      await tap(phone, '#FOOTER .rightButton img');
    }
    assert.deepEqual(seen, all);
    assert.ok(await shown(phone, 'BUTTONSPAGE'), 'the footer comes round to the first page');
  }));

  // The pages name Helvetica, which a desktop may lack: its text must then
  // fall back to a sans-serif face, not to the engine's default serif one.
  test('text without its named face is drawn sans-serif', () => fixture.withPhone(async (phone) => {
    const faces = await phone.evaluate(() => {
      const ctx = document.createElement('canvas').getContext('2d');
      const width = (family) => {
        ctx.font = `bold 20px ${family}`;
        return ctx.measureText('Hamburgefonstiv 0123').width;
      };
      // The popup's close mark and the list's chevrons name their faces in
      // their own rules.
      return ['#HEADERCaption', '#FOOTERCaption', '#ASYNCBUTTONCaption', '#BUTTONSTITLE', '#LOG',
        '.SHAREPOPUPClose', '#SETTINGSLIST .chevron'].map((sel) => {
        const family = getComputedStyle(document.querySelector(sel)).fontFamily;
        // An engine whose serif and sans-serif are one face tells nothing.
        return { sel, family, serif: width(family) === width('serif') && width('serif') !== width('sans-serif') };
      });
    });
    assert.deepEqual(faces.filter((f) => f.serif), []);
  }));

  test('push button, header and footer buttons', () => fixture.withPhone(async (phone) => {
    await tap(phone, '#ASYNCBUTTON');
    assert.equal(await phone.text('#ASYNCBUTTONCaption'), 'Tapped 1 time');
    assert.equal(await log(phone), 'AsyncButton: asynchronous tap 1');
    assert.equal(await phone.evaluate(() => window.showcaseTaps), 1);

    await tap(phone, '#HEADERLeft');
    assert.equal(await log(phone), 'Header: Back tapped');
    await tap(phone, '#HEADERRight');
    assert.match(await log(phone), /^Header: tapkit/);

    // The submit comes back as a new page with the server's answer.
    await phone.tap('#SUBMITBUTTON', { navigates: true });
    await phone.settle();
    assert.equal(await log(phone), 'SubmitButton: page submitted');

    await tap(phone, '#FOOTER .leftButton img');
    assert.ok(await shown(phone, 'GEOLOCATIONPAGE'), 'the left arrow turns back to the last page');
    assert.equal(await phone.text('#FOOTERCaption'), 'Geolocation');
  }));

  test('switch', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'SWITCHESPAGE');
    await tap(phone, '#DEFAULTSWITCH');
    assert.equal(await phone.text('#STATE_DEFAULTSWITCH'), 'DefaultSwitch=on');
    assert.equal(await log(phone), 'DefaultSwitch: on');
    await tap(phone, '#DEFAULTSWITCH');
    assert.equal(await phone.text('#STATE_DEFAULTSWITCH'), 'DefaultSwitch=off');
    await tap(phone, '#DISABLEDSWITCH');
    assert.equal(await phone.text('#STATE_DISABLEDSWITCH'), 'DisabledSwitch=off');
  }));

  test('list: a row tap, and the extra rows of a long list', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'LISTPAGE');
    await tap(phone, '#SETTINGSLIST1');
    assert.equal(await log(phone), 'Settings: Airplane Mode On');
    assert.equal(await phone.text('#SETTINGSLIST1 .value'), 'On');
    // The list takes a second tap within 400 ms for a double tap's echo.
    await new Promise((done) => setTimeout(done, 450));
    await tap(phone, '#SETTINGSLIST5');
    assert.equal(await log(phone), 'Settings: Ringtone tapped');

    await turnTo(phone, 'LONGLISTPAGE');
    const rows = () => phone.evaluate(() => document.querySelectorAll('#LONGLIST li[id^="LONGLIST"]:not(#LONGLISTEX)').length);
    assert.equal(await rows(), 25);
    // Up the list until its last row, which loads more, shows.
    for (let i = 0; i < 6; i++) {
      const last = await phone.box('#LONGLISTEX');
      const page = await phone.box('#LONGLISTPAGE');
      if (last.y + last.height <= page.y + page.height - 4) break;
      await dragBy(phone, '#LONGLISTPAGE', 0, -300);
    }
    await tap(phone, '#LONGLISTEX');
    assert.equal(await log(phone), 'Long list: showing 50 of 300');
    assert.equal(await rows(), 50);
  }));

  test('menu tab', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'MENUPAGE');
    await tap(phone, '#TABMENU3');
    assert.equal(await phone.text('#MENUSTATE'), 'Server: selected tab 3 (Mail)');
    assert.equal(await log(phone), 'TabMenu: Mail (tab 3)');
    assert.equal(await phone.evaluate(() => document.getElementById('TABMENU3').className), 'menuButtonSel');
  }));

  test('scroll region drag, and a tap inside it', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'SCROLLREGIONPAGE');
    const before = await phone.box('#SCROLLSENDBUTTON');
    await dragBy(phone, '#SCROLLZIP', 0, -300, { stepMs: 30 });
    const after = await phone.box('#SCROLLSENDBUTTON');
    assert.ok(before.y - after.y > 50, `the form moved up by ${before.y - after.y} px`);
    await tap(phone, '#SCROLLSENDBUTTON');
    assert.equal(await log(phone), 'Sent:');
    // The server's answer scrolls the form back to the top.
    await phone.waitFor(() => {
      const r = document.getElementById('SCROLLNAME').getBoundingClientRect();
      const f = document.getElementById('FORMSCROLL').getBoundingClientRect();
      return Math.abs(r.top - f.top - 10) < 2;
    }, undefined, { what: 'the form back at its top' });
  }));

  test('edit: typing and the action button', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'EDITPAGE');
    await phone.type('#PHONEEDIT', '555 0100');
    await phone.settle();
    await tap(phone, '#PHONEEDITBtnCanvas');
    assert.equal(await log(phone), 'PhoneEdit: "555 0100"');
    // The clear button empties its field.
    await tap(phone, '#TEXTEDITBtnCanvas');
    assert.equal(await phone.evaluate(() => document.getElementById('TEXTEDIT').value), '');
  }));

  test('trackbar drag', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'TRACKBARPAGE');
    assert.equal(await phone.text('#TRACKBARSERVER'), 'Server: volume 30, step 5');
    const thumb = await phone.box('#STEPSTRACKBARThumb');
    const track = await phone.box('#STEPSTRACKBARSlider');
    // To the far end of the steps, whose letting go moves the volume too.
    await dragBy(phone, '#STEPSTRACKBARThumb', track.x + track.width - thumb.x, 0);
    assert.equal(await log(phone), 'StepsTrackbar: let go at 10, volume follows');
    assert.equal(await phone.text('#TRACKBARSERVER'), 'Server: volume 100, step 10');
    assert.equal(await phone.text('#STEPSTRACKBARValue'), 'step 10');
    // The volume on its own, back to the start.
    await dragBy(phone, '#VOLUMETRACKBARThumb', -400, 0);
    assert.equal(await log(phone), 'VolumeTrackbar: let go at 0');
    assert.equal(await phone.text('#TRACKBARSERVER'), 'Server: volume 0, step 10');
  }));

  test('spinner wheel drag', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'WHEELSPAGE');
    assert.equal(await phone.text('#STATE_FRUIT'), 'Cherry');
    const column = await phone.box('#ORDERPICKERsw-slots > div:first-child');
    const frame = await phone.box('#ORDERPICKER');
    const from = { x: column.x + column.width / 2, y: frame.y + 107 };
    const before = await phone.evaluate(() => FindElem('ORDERPICKER').value);
    // A slow drag of one item up: the next fruit.
    const points = Array.from({ length: 11 }, (_, i) => ({ x: from.x, y: from.y - 4 * i }));
    await phone.drag(points, { stepMs: 30 });
    await phone.waitFor((b) => FindElem('ORDERPICKER').value !== b, before, { what: 'the wheel to stop' });
    await phone.settle();
    assert.equal(await phone.text('#STATE_FRUIT'), 'Grape');
    assert.equal(await log(phone), 'OrderPicker: Fruit is now Grape');
  }));

  test('page flip and page transition steps', () => fixture.withPhone(async (phone) => {
    const faceShown = (id) => phone.evaluate((i) => {
      const r = document.getElementById(i).getBoundingClientRect();
      return r.left >= -1 && r.left < innerWidth / 2 && r.width > 0;
    }, id);
    await turnTo(phone, 'PAGEFLIPPAGE');
    assert.ok(await faceShown('FLIPFRONT'));
    await tap(phone, '#FLIPOVER');
    assert.ok(await faceShown('FLIPBACK'), 'the back face after Turn over');
    await tap(phone, '#FLIPRETURN');
    assert.ok(await faceShown('FLIPFRONT'), 'the front face after Turn back');
    await tap(phone, '#FLIPASKBACK');
    assert.equal(await log(phone), 'ShowcaseFlip: the server turned to the back');
    assert.ok(await faceShown('FLIPBACK'), 'the back face from the server');
    await tap(phone, '#FLIPASKFRONT');
    assert.ok(await faceShown('FLIPFRONT'), 'the front face from the server');

    await turnTo(phone, 'TRANSITIONPAGE');
    assert.ok(await faceShown('TRANSITIONPAGE1'));
    await tap(phone, '#TRANSITIONNEXT1');
    assert.ok(await faceShown('TRANSITIONPAGE2'), 'page 2 after Next');
    await tap(phone, '#TRANSITIONNEXT2');
    assert.ok(await faceShown('TRANSITIONPAGE3'), 'page 3 after Next');
    await tap(phone, '#TRANSITIONPREVIOUS3');
    assert.ok(await faceShown('TRANSITIONPAGE2'), 'page 2 after Previous');
    assert.equal(await log(phone), 'ShowcaseTransition: back from page 3');
  }));

  test('popup: opened by the server, and a button in it', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'POPUPPAGE');
    assert.equal(await shown(phone, 'SHAREPOPUP'), false);
    await tap(phone, '#POPUPSHARE');
    assert.ok(await shown(phone, 'SHAREPOPUP'), 'the popup opens');
    await phone.screenshot('popup-open');
    await tap(phone, '#SHAREPOPUP-0');
    assert.equal(await log(phone), 'SharePopup: Mail chosen');
    assert.equal(await shown(phone, 'SHAREPOPUP'), false);
  }));

  test('link labels: links under the finger, rewritten in place', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'LABELSPAGE');
    const href = (id) => phone.evaluate((i) => document.getElementById(i).getAttribute('href'), id);
    const links = {
      SHOPPHONE: 'tel:+49 30 555 0100',
      SHOPSMS: 'sms:+49 151 555 0199',
      SHOPMAIL: 'mailto:shop@example.com?subject=Opening%20hours&body=Hello,%0Awhen%20are%20you%20open%20on%20Sunday%3F%0A',
      SHOPROUTE: 'https://maps.google.com/maps?saddr=Alexanderplatz%201,%20Berlin&daddr=Berlin%20Hauptbahnhof',
    };
    for (const [id, url] of Object.entries(links)) {
      assert.equal(await href(id), url);
      // A finger on the middle of the row lands on its link.
      await phone.pointOf(`#${id}`);
    }
    await tap(phone, '#MOVESHOP');
    assert.equal(await href('SHOPPHONE'), 'tel:+49 40 555 0100');
    assert.equal(await phone.text('#SHOPPHONE'), 'Call the shop in Hamburg');
    assert.equal(await log(phone), 'MoveShop: the shop is in Hamburg now');
  }));

  test('geolocation with a set position', () => fixture.withPhone(async (phone) => {
    await turnTo(phone, 'GEOLOCATIONPAGE');
    await phone.setGeolocation(SYDNEY);
    await tap(phone, '#WHEREAMI');
    await phone.waitFor(() => /^Finder: /.test(document.querySelector('#LOG .logline').textContent), undefined,
      { what: 'the position at the server' });
    await phone.settle();
    assert.equal(await phone.text('#GEOCOORDINATES'), '-33.8568, 151.2153');
    assert.equal(await phone.text('#GEOSTATUS'), 'Here you are:');
    assert.ok(await shown(phone, 'ONTHEMAP'), 'the map link shows');
    await phone.screenshot('geolocation-found');
  }));
});

// The reference pages' pictures, taken from the showcase on a phone
// (390 x 844): each control class with a page gets the part of a showcase
// page that shows it, and the README's first program its own. Every
// control must show whole within the phone's width. The pictures go to the
// test artifacts, or, with TAPKIT_DOCS_PICTURES=DIR (the docs target),
// into DIR/controls/img and DIR/hello.png.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  artifactsDir, idle, launchBrowser, PHONE, showcaseBinary, startServer, tap, turnToPage,
} from './harness.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const docgen = process.env.TAPKIT_DOCGEN || join(ROOT, 'build', 'apps', 'tapkit-docgen');
const hello = process.env.TAPKIT_HELLO || join(ROOT, 'build', 'examples', 'tapkit-hello');
const out = process.env.TAPKIT_DOCS_PICTURES ? resolve(process.env.TAPKIT_DOCS_PICTURES) : join(artifactsDir(), 'docs');

// Where each class shows in the showcase: the page region, the elements
// whose boxes together make the picture (none: the whole window), and what
// to tap first.
const PICTURES = {
  TPEXIPhoneButton: { page: 'BUTTONSPAGE', ids: ['DEFAULTBUTTON', 'ROUNDBUTTON', 'IMAGELEFTBUTTON', 'SUBMITBUTTON'] },
  TPEXIPhoneHeader: { page: 'BUTTONSPAGE', ids: ['HEADER'] },
  TPEXIPhoneFooter: { page: 'BUTTONSPAGE', ids: ['FOOTER'] },
  TPEXIPhoneOnOffButton: {
    page: 'SWITCHESPAGE',
    ids: ['DEFAULTSWITCHLABEL', 'DEFAULTSWITCH', 'SYSTEMSWITCH', 'CUSTOMSWITCH', 'DISABLEDSWITCH'],
  },
  TPEXIPhoneStyle: { page: 'BUTTONSPAGE', ids: [] },
  TPEXIPhoneList: { page: 'LISTPAGE', ids: ['SETTINGSLIST'] },
  TPEXIPhoneMenu: { page: 'MENUPAGE', ids: ['TABMENU'] },
  TPEXIPhoneScrollRegion: { page: 'SCROLLREGIONPAGE', ids: ['FORMSCROLL'] },
  TPEXIPhoneEdit: { page: 'EDITPAGE', ids: ['TEXTEDITLABEL', 'TEXTEDITDIV', 'URLEDITDIV', 'PASSWORDEDITDIV'] },
  TPEXIPhoneTrackbar: { page: 'TRACKBARPAGE', ids: ['VOLUMELABEL', 'VOLUMETRACKBAR', 'STEPSTRACKBAR'] },
  TPEXIPhoneSpinner: { page: 'SPINNERPAGE', ids: ['DATEPICKER'] },
  TPEXIPhoneGeolocation: { page: 'GEOLOCATIONPAGE', ids: ['WHEREAMI', 'WHEREABOUTS'] },
  TPEXIPhoneRegion: { page: 'PAGEFLIPPAGE', ids: ['FLIPFRONT'] },
  TPEXIPhonePageFlip: { page: 'PAGEFLIPPAGE', ids: ['SHOWCASEFLIP'] },
  TPEXIPhonePageTransition: { page: 'TRANSITIONPAGE', ids: ['SHOWCASETRANSITION'] },
  TPEXIPhonePopup: { page: 'POPUPPAGE', ids: ['POPUPSHARE', 'SHAREPOPUP'], before: '#POPUPSHARE' },
  TPEXIPhonePhoneLabel: { page: 'LABELSPAGE', ids: ['SHOPPHONE'] },
  TPEXIPhoneSMSLabel: { page: 'LABELSPAGE', ids: ['SHOPSMS'] },
  TPEXIPhoneEmailLabel: { page: 'LABELSPAGE', ids: ['SHOPMAIL'] },
  TPEXIPhoneLocationLabel: { page: 'LABELSPAGE', ids: ['SHOPROUTE'] },
  TIWLabel: { page: 'MENUPAGE', ids: ['MENUTITLE', 'MENUHELP'] },
  TIWCustomEdit: { page: 'SCROLLREGIONPAGE', ids: ['SCROLLNAMELABEL', 'SCROLLNAME', 'SCROLLEMAIL'] },
  TIWRegion: { page: 'BUTTONSPAGE', ids: ['BUTTONSPAGE'] },
};

const MARGIN = 8;
// Containers fill the page: their pictures keep to its top.
const MOST_HEIGHT = 320;

// The picture's rectangle: the union of the elements' boxes (with whatever
// of theirs shows outside them, as a popup's panel does) and a margin,
// within the window and MOST_HEIGHT. Fails for an element cut off at the
// window's right edge.
async function area(page, ids) {
  const size = page.viewportSize();
  if (!ids.length) return { x: 0, y: 0, width: size.width, height: size.height };
  const boxes = await page.evaluate((list) => list.map((id) => {
    const el = document.getElementById(id);
    if (!el) return { id, missing: true };
    let [left, top, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const e of [el, ...el.querySelectorAll('*')]) {
      const style = getComputedStyle(e);
      if (style.visibility !== 'visible' || style.display === 'none') continue;
      let { left: l, top: t, right: r, bottom: b } = e.getBoundingClientRect();
      // What a container clips away does not show.
      for (let p = e.parentElement; p && p !== el.parentElement; p = p.parentElement) {
        if (getComputedStyle(p).overflow === 'visible') continue;
        const c = p.getBoundingClientRect();
        [l, t, r, b] = [Math.max(l, c.left), Math.max(t, c.top), Math.min(r, c.right), Math.min(b, c.bottom)];
      }
      if (r <= l || b <= t) continue;
      [left, top, right, bottom] = [Math.min(left, l), Math.min(top, t), Math.max(right, r), Math.max(bottom, b)];
    }
    return { id, left, top, right, bottom };
  }), ids);
  for (const b of boxes) {
    assert.ok(!b.missing && b.right > b.left, `#${b.id} shows: ${JSON.stringify(b)}`);
    assert.ok(b.right <= size.width + 0.5, `#${b.id} ends at ${b.right}, past the phone's width`);
  }
  const left = Math.max(0, Math.min(...boxes.map((b) => b.left)) - MARGIN);
  const top = Math.max(0, Math.min(...boxes.map((b) => b.top)) - MARGIN);
  const right = Math.min(size.width, Math.max(...boxes.map((b) => b.right)) + MARGIN);
  const bottom = Math.min(size.height, top + MOST_HEIGHT, Math.max(...boxes.map((b) => b.bottom)) + MARGIN);
  return { x: left, y: top, width: right - left, height: bottom - top };
}

test('every class with a reference page has a picture in the showcase', async () => {
  const classes = execFileSync(docgen, ['--list'], { encoding: 'utf8' }).split('\n').filter(Boolean);
  assert.ok(classes.length >= 23, classes.join(' '));
  assert.deepEqual(classes.filter((c) => !PICTURES[c]), [], 'classes without a picture here');

  mkdirSync(join(out, 'controls', 'img'), { recursive: true });
  const browser = await launchBrowser();
  const server = await startServer({ binary: showcaseBinary() });
  try {
    // Pictures at twice the CSS pixels, enough for a sharp thumbnail.
    const context = await browser.newContext({ ...PHONE, deviceScaleFactor: 2 });
    for (const name of classes) {
      const { page: region, ids, before } = PICTURES[name];
      const page = await context.newPage();
      await page.goto(server.url);
      await turnToPage(page, region);
      if (before) {
        await tap(page.locator(before));
        await idle(page);
        await page.waitForTimeout(400); // the popup's fade
      }
      const clip = await area(page, ids);
      await page.screenshot({ path: join(out, 'controls', 'img', `${name}.png`), clip });
      await page.close();
    }
  } finally {
    await server.stop();
    await browser.close();
  }
});

test('the README\'s first program, as a phone shows it', async () => {
  const browser = await launchBrowser();
  const server = await startServer({ binary: hello });
  try {
    const context = await browser.newContext({ ...PHONE, deviceScaleFactor: 2 });
    const page = await context.newPage();
    await page.goto(server.url);
    await tap(page.locator('#TAPME'));
    await idle(page);
    await page.screenshot({ path: join(out, 'hello.png'), clip: await area(page, ['HEADER', 'GREETING', 'TAPME']) });
  } finally {
    await server.stop();
    await browser.close();
  }
});

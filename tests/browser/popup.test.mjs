// The popup in a real browser, on the test server's "popup" and
// "popup-placement" forms: placement at a control by arrow, the close mark
// and the server's ShowPopup that follows it, button taps that reach the
// asynchronous event with their index, and a server-side show that redraws
// the panel with its region inside.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  idle, launchBrowser, recordEvents, serverLog, showcaseBinary, startServer, tap, turnToPage, withPhone,
} from './harness.mjs';

let browser;
const servers = {};
before(async () => {
  browser = await launchBrowser();
  for (const form of ['popup', 'popup-placement', 'popup-nested', 'popup-names']) servers[form] = await startServer({ form });
  servers.showcase = await startServer({ binary: showcaseBinary() });
});
after(async () => {
  for (const s of Object.values(servers)) await s.stop();
  await browser?.close();
});

const displayed = (page, name) => page.evaluate((n) => getComputedStyle(document.getElementById(n)).display !== 'none', name);

const WORDS = ['topleft', 'topcenter', 'topright', 'bottomleft', 'bottomcenter', 'bottomright',
  'lefttop', 'leftcenter', 'leftbottom', 'righttop', 'rightcenter', 'rightbottom'];

// Each popup prefix + WORD of the page sits on the side of the anchor that
// its arrow names, its arrow's tip 5 px off the anchor's edge and along the
// anchor; the panel lies beyond the arrow.
async function assertPlacedAt(page, prefix, anchor) {
  const boxes = await page.evaluate(([p, a, words]) => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return {
      anchor: rect(a),
      popups: Object.fromEntries(words.map((w) => {
        const H = `${p}${w.toUpperCase()}`;
        return [w, { panel: rect(`${H}Container`), arrow: rect(`${H}ba`) }];
      })),
    };
  }, [prefix, anchor, WORDS]);
  const a = boxes.anchor;
  for (const w of WORDS) {
    const { panel: p, arrow: r } = boxes.popups[w];
    // The tip of the triangle is the middle of the arrow's box.
    const x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    const msg = `${prefix} ${w}: tip ${x},${y} panel ${JSON.stringify(p)} anchor ${JSON.stringify(a)}`;
    const side = w.match(/^(top|bottom|left|right)/)[1];
    const gap = { top: y - a.bottom, bottom: a.top - y, left: x - a.right, right: a.left - x }[side];
    assert.ok(gap >= 4 && gap <= 6, msg);
    if (side === 'top' || side === 'bottom') assert.ok(x > a.left && x < a.right, msg);
    else assert.ok(y > a.top && y < a.bottom, msg);
    const beyond = { top: r.bottom <= p.top + 2, bottom: p.bottom - 2 <= r.top, left: r.right <= p.left + 2, right: p.right - 2 <= r.left }[side];
    assert.ok(beyond, msg);
  }
}

describe('popup at a control', () => {
  test('on the form: each sits on the side of the control that its arrow names, the arrow between them',
    () => withPhone(browser, servers['popup-placement'].url, async ({ page }) => {
      await assertPlacedAt(page, 'AT', 'ANCHOR');
    }));

  // [popup prefix, anchor]: a button in a bordered region, one on a page
  // flip's face, and popups inside the region at the face's button.
  for (const [prefix, anchor] of [['INBOX', 'INBOX'], ['ONFACE', 'ONFACE'], ['BOXTOFACE', 'ONFACE']]) {
    test(`${prefix}: in place for every position, also one shown later by the page`,
      () => withPhone(browser, servers['popup-nested'].url, async ({ page }) => {
        await page.waitForFunction(() => document.getElementById('FLIPfront').contains(document.getElementById('ONFACE')));
        // Placed while hidden, shown later by the page's own script.
        await page.evaluate((p) => window[`${p}BOTTOMLEFTShow`](), prefix);
        await assertPlacedAt(page, prefix, anchor);
      }));
  }
});

describe('popup menu', () => {
  test('a button tap reaches OnAsyncButtonClick with its index', () => withPhone(browser, servers.popup.url, async ({ page }) => {
    const sent = recordEvents(page);
    await tap(page.locator('#MENU .Button2'));
    await idle(page);
    await tap(page.locator('#MENU .Button0'));
    await idle(page);
    assert.deepEqual(await serverLog(page), ['button 2', 'button 0']);
    assert.deepEqual(sent.map((r) => [r.params.IW_CallBack, r.params.MENU]),
      [['MENU.DoOnAsyncButtonClick', '2'], ['MENU.DoOnAsyncButtonClick', '0']]);
  }));

  test('a disabled button and indexes of no button, posted by the page\'s own script, reach no handler',
    () => withPhone(browser, servers.popup.url, async ({ page }) => {
      const sent = recordEvents(page);
      await tap(page.locator('#MENU .Button3'));
      await idle(page);
      assert.equal(sent.length, 0);
      for (const index of ['3', '-1', '4', '2147483647']) {
        await page.evaluate((i) => {
          FindElem('MENU').value = i;
          processAjaxEvent('onClick', MENUIWCL, 'MENU.DoOnAsyncButtonClick', true, null, true);
        }, index);
        await idle(page);
      }
      assert.deepEqual(sent.map((r) => r.params.MENU), ['3', '-1', '4', '2147483647']);
      await tap(page.locator('#MENU .Button1'));
      await idle(page);
      assert.deepEqual(await serverLog(page), ['button 1']);
    }));

  test('the close mark hides it at once, and the next request tells the server',
    () => withPhone(browser, servers.popup.url, async ({ page }) => {
      await tap(page.locator('#PROBE'));
      await idle(page);
      assert.deepEqual(await serverLog(page), ['Menu=shown Panel=hidden']);
      assert.equal(await displayed(page, 'MENU'), true);

      await tap(page.locator('#MENU .MENUClose'));
      assert.equal(await displayed(page, 'MENU'), false);
      await tap(page.locator('#PROBE'));
      await idle(page);
      assert.deepEqual(await serverLog(page), ['Menu=shown Panel=hidden', 'Menu=hidden Panel=hidden']);
    }));
});

describe('popup names', () => {
  test('"Pop" with three buttons and "Pop2", shown by the server, both show, and each takes its taps',
    () => withPhone(browser, servers['popup-names'].url, async ({ page }) => {
      assert.equal(await displayed(page, 'POP'), true);
      assert.equal(await displayed(page, 'POP2'), false);
      await tap(page.locator('#OPEN'));
      await idle(page);
      assert.equal(await displayed(page, 'POP2'), true);
      assert.equal(await page.locator('#POP .Button2').isVisible(), true);
      assert.equal(await page.locator('#POP2 .Button0').isVisible(), true);
      await tap(page.locator('#POP2 .Button0'));
      await idle(page);
      await tap(page.locator('#POP .Button2'));
      await idle(page);
      assert.deepEqual(await serverLog(page), ['Pop2 0', 'Pop 2']);
    }));
});

describe('popup around a region', () => {
  test('a server-side show redraws it with its region inside, visible, and the close mark hides both',
    () => withPhone(browser, servers.popup.url, async ({ page }) => {
      assert.equal(await displayed(page, 'PANEL'), false);
      const holder = page.locator('#PANELContentRegion #CONTENT');
      assert.equal(await holder.count(), 1);
      assert.equal(await page.locator('#INSIDE').isVisible(), false);

      await tap(page.locator('#OPEN'));
      await idle(page);
      assert.equal(await displayed(page, 'PANEL'), true);
      assert.equal(await holder.count(), 1);
      assert.equal(await page.locator('#INSIDE').isVisible(), true);
      // The caption went through a script string and came out whole.
      assert.equal(await page.locator('.PANELCaption').evaluate((e) => e.textContent), 'Say "hi" \\ ');
      // The region is painted inside the panel, where a tap reaches it.
      const box = await page.locator('#PANELRegion').boundingBox();
      const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y).closest('#CONTENT') !== null,
        [box.x + box.width / 2, box.y + box.height / 2]);
      assert.equal(hit, true);

      await tap(page.locator('#PROBE'));
      await idle(page);
      assert.deepEqual(await serverLog(page), ['Menu=shown Panel=shown']);

      await tap(page.locator('#PANEL .PANELClose'));
      assert.equal(await displayed(page, 'PANEL'), false);
      assert.equal(await page.locator('#INSIDE').isVisible(), false);
    }));
});

describe('showcase', () => {
  test('the share popup opens below its button and a choice closes it; the settings panel holds a working switch and goes with its page',
    () => withPhone(browser, servers.showcase.url, async ({ page }) => {
      await turnToPage(page, 'POPUPPAGE');
      const firstLog = () => page.locator('#LOG .logline').first().textContent();
      await tap(page.locator('#POPUPSHARE'));
      await idle(page);
      const share = await page.locator('#SHAREPOPUPContainer').boundingBox();
      const button = await page.locator('#POPUPSHARE').boundingBox();
      assert.ok(share.y > button.y + button.height, `${JSON.stringify(share)} ${JSON.stringify(button)}`);
      await tap(page.locator('#SHAREPOPUP .Button1'));
      await idle(page);
      assert.equal(await firstLog(), 'SharePopup: Message chosen');
      assert.equal(await displayed(page, 'SHAREPOPUP'), false);

      await tap(page.locator('#POPUPOPENSETTINGS'));
      await idle(page);
      const panel = await page.locator('#SETTINGSPOPUPContainer').boundingBox();
      const open = await page.locator('#POPUPOPENSETTINGS').boundingBox();
      assert.ok(panel.y + panel.height < open.y);
      await tap(page.locator('#POPUPSWITCH .switch'));
      await idle(page);
      assert.equal(await firstLog(), 'PopupSwitch: on');

      // Turning the page hides the open panel and its region with the page.
      await tap(page.locator('#FOOTER img').last());
      await idle(page);
      const seen = await page.evaluate(() => ['POPUPPAGE', 'SETTINGSPOPUP', 'POPUPSETTINGS', 'POPUPSWITCH']
        .map((id) => getComputedStyle(document.getElementById(id)).visibility));
      assert.deepEqual(seen, ['hidden', 'hidden', 'hidden', 'hidden']);
    }));
});

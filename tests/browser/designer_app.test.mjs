// A whole small app built in the browser designer in one session, as a
// developer builds it: a settings page with a header, a grouped list in two
// sections, a tab bar with a badge and the page style; saved, served by
// `tapkit-design run`, and used on a phone, whose taps reach the server.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  designBinary, designerState, editProperty, idle, launchBrowser, screenshot, startServer, withDesigner, withPhone,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const state = designerState;

async function edit(page, path, value) {
  const s = await editProperty(page, path, value);
  assert.equal(s.error, '', `${path} = ${value}`);
  return s;
}

async function drop(page, cls, x, y) {
  await page.locator(`.tkd-tool[data-class="${cls}"]`).click();
  const surface = await page.locator('.tkd-surface').boundingBox();
  await page.mouse.click(surface.x + x, surface.y + y);
  await idle(page);
  const s = await state(page);
  assert.equal(s.selected.class, cls);
  return s.selected.name;
}

async function addItem(page, collection) {
  await page.locator(`.tkd-item-add[data-collection="${collection}"]`).click();
  await idle(page);
}

test('a settings page designed in one session is served by run, shown on a phone, and its taps reach the server', async () => {
  const file = join(mkdtempSync(join(tmpdir(), 'tapkit-app-')), 'settings.json');
  let list, menu, header;
  await withDesigner(browser, file, async (page) => {
    // A new form starts with its page style, found in the outline.
    let s = await state(page);
    assert.deepEqual(s.warnings, []);
    const style = s.components[0];
    assert.match(style, /^PEXIPhoneStyle/);
    await page.locator(`.tkd-node[data-name="${style}"]`).click();
    await idle(page);
    assert.equal((await state(page)).selected.name, style);

    header = await drop(page, 'TPEXIPhoneHeader', 200, 20);
    await edit(page, 'Caption', 'Settings');

    list = await drop(page, 'TPEXIPhoneList', 200, 300);
    await edit(page, 'ListType', 'ltSettings');
    const rows = [
      { Section: 'True', Caption: 'Network' },
      { Caption: 'Wi-Fi', Value: 'Home', Detail: 'True' },
      { Caption: 'Bluetooth', Value: 'On', Detail: 'True' },
      { Section: 'True', Caption: 'Sound' },
      { Caption: 'Ringtone', Value: 'Marimba', Detail: 'True' },
      { Caption: 'Vibrate', Value: 'Off' },
      { Caption: 'Volume', Value: '80%' },
    ];
    for (const [i, row] of rows.entries()) {
      await addItem(page, 'Items');
      for (const [prop, value] of Object.entries(row)) await edit(page, `Items[${i}].${prop}`, value);
    }
    // Volume goes before Vibrate.
    await page.locator('tr[data-item="Items[6]"] .tkd-item-up').click();
    await idle(page);
    s = await state(page);
    assert.equal(s.props.find((r) => r.path === 'Items[5]').value, 'Volume');
    assert.equal(s.props.find((r) => r.path === 'Items').value, '(7 items)');

    menu = await drop(page, 'TPEXIPhoneMenu', 200, 820);
    for (const [i, caption] of ['General', 'Sounds', 'About'].entries()) {
      await addItem(page, 'Items');
      await edit(page, `Items[${i}].Caption`, caption);
    }
    await edit(page, 'Items[1].IndicatorCaption', '2');
    await edit(page, 'Items[1].IndicatorVisible', 'True');
    await screenshot(page, 'designer-settings-app');

    // Every component is in the outline, the form's own ones under it.
    const outline = await page.locator('.tkd-node').evaluateAll((els) => els.map((e) => e.getAttribute('data-name')));
    assert.deepEqual(outline, ['DesignForm', style, header, list, menu]);

    assert.equal((await state(page)).modified, true);
    await page.locator('.tkd-save').click();
    await idle(page);
    s = await state(page);
    assert.match(s.status, /^Saved /);
    assert.equal(s.modified, false);
  });

  const saved = JSON.parse(readFileSync(file, 'utf8'));
  assert.deepEqual(saved.components.map((c) => c.class),
    ['TPEXIPhoneStyle', 'TPEXIPhoneHeader', 'TPEXIPhoneList', 'TPEXIPhoneMenu']);

  const app = await startServer({ binary: designBinary(), leading: ['run', file] });
  try {
    await withPhone(browser, app.url, async ({ page }) => {
      // The page style lays the page out at the phone's width, not 980 px.
      const width = await page.evaluate(() => window.innerWidth);
      assert.ok(width > 380 && width <= 390, `${width} px`);
      await page.getByText('Settings', { exact: true }).first().waitFor();
      for (const text of ['Network', 'Sound', 'Wi-Fi', 'Home', 'Bluetooth', 'Ringtone', 'Marimba', 'Volume', '80%',
        'Vibrate', 'General', 'Sounds', 'About']) {
        assert.ok(await page.getByText(text, { exact: true }).first().isVisible(), text);
      }
      const H = list.toUpperCase();
      assert.equal(await page.locator(`#${H} .chevron`).count(), 3);
      // The rows in their order, Volume moved before Vibrate.
      const shown = await page.locator(`#${H} li:visible .text`).allTextContents();
      assert.deepEqual(shown.filter((t) => !['Network', 'Sound'].includes(t)),
        ['Wi-Fi', 'Bluetooth', 'Ringtone', 'Volume', 'Vibrate']);
      const badge = page.locator(`#${menu.toUpperCase()}`).getByText('2', { exact: true });
      assert.ok(await badge.isVisible());
      await screenshot(page, 'designer-settings-app-phone');

      // The scroll script takes no tap within 350 ms of its start.
      await page.waitForFunction((h) => window[`${h}myScroll`] instanceof window.iScroll &&
        Date.now() - window[`${h}myScroll`].newDate > 400, H);
      await page.locator(`#${H}`).getByText('Bluetooth', { exact: true }).tap();
      await page.locator(`#${menu.toUpperCase()}`).getByText('About', { exact: true }).tap();
      await idle(page);
      const wait = async (line) => {
        for (let i = 0; i < 100 && !app.output().includes(line); i++) await new Promise((r) => setTimeout(r, 50));
        assert.ok(app.output().includes(line), `${line} in:\n${app.output()}`);
      };
      await wait(`event ${list}.ItemClick 2`);
      await wait(`event ${menu}.ItemClick 2`);
    });
  } finally {
    await app.stop();
  }
});

// The color editor in the browser designer: a button's appearance color
// set from the web colors of the picker dialog, and a custom color made
// with the hue field and the brightness trackbar, added to the palette and
// found there when the dialog opens again.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { artifactsDir, designBinary, launchBrowser, screenshot, withDesigner } from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const state = (page) => page.evaluate(() => tkDesigner.state());
const settled = async (page) => {
  await page.waitForFunction(() => !tkDesigner.dialogPending());
  await page.evaluate(() => IW.idle());
};
const row = async (page, path) => (await state(page)).props.find((r) => r.path === path);

// The RGB of one pixel of a PNG data URL.
const pixel = (page, src, x, y) => page.evaluate(async ([s, px, py]) => {
  const img = new Image();
  img.src = s;
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.width;
  c.height = img.height;
  const g = c.getContext('2d');
  g.drawImage(img, 0, 0);
  return Array.from(g.getImageData(px, py, 1, 1).data.slice(0, 3));
}, [src, x, y]);

// A point of the dialog's client area, on the page.
async function at(page, x, y) {
  const box = await page.locator('.tkd-dialog').boundingBox();
  const d = (await state(page)).dialog;
  return { x: box.x + d.clientLeft + x, y: box.y + d.clientTop + y };
}
async function click(page, x, y) {
  const p = await at(page, x, y);
  await page.mouse.click(p.x, p.y);
  await settled(page);
}
async function dialogPixel(page, x, y) {
  const d = (await state(page)).dialog;
  return pixel(page, d.image, d.clientLeft + x, d.clientTop + y);
}
function keepDialog(d, name) {
  writeFileSync(join(artifactsDir(), `${name}.png`), Buffer.from(d.image.split(',')[1], 'base64'));
}
async function openEditor(page, path) {
  await page.locator(`.tkd-more[data-more="${path}"]`).click();
  await page.locator('.tkd-dialog').waitFor();
  await settled(page);
}

// Where the dialog's parts are, in its client area.
const TAB = { web: [40, 18], sys: [130, 18] };
const webCell = (c, r) => [26 + 25 * c, 47 + 25 * r];
const OK = [246, 413];
const CANCEL = [342, 413];
const FIELD = { x: 12 + 1, y: 40 + 200 };  // hue 0, saturation 0
const PICKED = [300, 225];
const CUSTOM0 = [26, 294];
const ADD = [329, 256];
// The form's top row is the first gradient band that reaches it, a step
// from the color itself.
const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 4);
const hex = ([r, g, b]) => '$00' + [b, g, r].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();

test('a button color picked among the web colors, then a custom color added and found on the next opening', async () => {
  const file = join(mkdtempSync(join(tmpdir(), 'tapkit-color-')), 'form.json');
  await withDesigner(browser, file, async (page) => {
    await page.locator('.tkd-tool[data-class="TPEXIPhoneButton"]').click();
    const surface = await page.locator('.tkd-surface').boundingBox();
    await page.mouse.click(surface.x + 40, surface.y + 100);
    await settled(page);
    let r = await row(page, 'Appearance.BGColor');
    assert.equal(r.editor, 'TIWQVOMOBILEColorEditor');
    assert.ok(r.swatch && r.dialog && r.list);
    assert.equal((await row(page, 'Font.Color')).editor, 'TIWColorProperty');

    // The drop-down offers the plain names, then the web colors, each drawn with its swatch.
    await page.locator('.tkd-drop[data-drop="Appearance.BGColor"]').click();
    await page.locator('.tkd-list img').first().waitFor();
    const offered = await page.locator('.tkd-list img').evaluateAll((els) => els.map((e) => e.alt));
    assert.equal(offered[0], 'clBlack');
    assert.ok(offered.indexOf('clWebAliceBlue') > offered.indexOf('clBtnFace'));
    await page.keyboard.press('Escape');

    await openEditor(page, 'Appearance.BGColor');
    keepDialog((await state(page)).dialog, 'colordialog-custom');
    await click(page, ...TAB.sys);
    keepDialog((await state(page)).dialog, 'colordialog-system');
    await click(page, ...TAB.web);
    keepDialog((await state(page)).dialog, 'colordialog-web');
    await click(page, ...webCell(7, 1));  // clWebCrimson
    await screenshot(page, 'colordialog-designer');
    await click(page, ...OK);
    let s = await state(page);
    assert.equal(s.dialog, null);
    assert.equal(s.error, '');
    assert.equal((await row(page, 'Appearance.BGColor')).value, 'clWebCrimson');
    const top = await pixel(page, s.image, s.selected.left + 10, s.selected.top);
    assert.ok(near(top, [0xDC, 0x14, 0x3C]), `crimson at the top of the button, not ${top}`);
    assert.ok(s.canUndo);

    // A custom color: hue and saturation from the field, brightness from the trackbar.
    await openEditor(page, 'Appearance.BGColor');
    const before = await dialogPixel(page, ...PICKED);
    const from = await at(page, FIELD.x + 60, FIELD.y - 40);
    const to = await at(page, FIELD.x + 120, FIELD.y - 170);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 6 });
    await page.mouse.up();
    await settled(page);
    const thumb = await at(page, 266, 202);  // brightness 150
    await page.mouse.move(thumb.x, thumb.y);
    await page.mouse.down();
    await page.mouse.move(thumb.x, thumb.y - 40, { steps: 5 });
    await page.mouse.up();
    await settled(page);
    const picked = await dialogPixel(page, ...PICKED);
    assert.notDeepEqual(picked, before);
    assert.ok(picked[2] > picked[0], `hue 120 is blue, not ${picked}`);
    await click(page, ...ADD);  // into the palette's current cell, empty so far
    assert.deepEqual(await dialogPixel(page, ...CUSTOM0), picked);
    await click(page, ...CANCEL);
    assert.equal((await row(page, 'Appearance.BGColor')).value, 'clWebCrimson');

    await openEditor(page, 'Appearance.BGColor');
    assert.deepEqual(await dialogPixel(page, ...CUSTOM0), picked);
    await click(page, ...CUSTOM0);
    await page.keyboard.press('Enter');
    await settled(page);
    s = await state(page);
    assert.equal(s.dialog, null);
    r = await row(page, 'Appearance.BGColor');
    assert.equal(r.value, hex(picked));
    const custom = await pixel(page, s.image, s.selected.left + 10, s.selected.top);
    assert.ok(near(custom, picked), `${picked} at the top of the button, not ${custom}`);
  });
});

test('tapkit-design dialog applies its script and prints what the dialog returns', () => {
  const dialog = (...args) => spawnSync(designBinary(), ['dialog', ...args], { encoding: 'utf8' });
  const png = join(artifactsDir(), 'colordialog-script.png');
  let run = dialog('--value', 'clWebRed', '--click', TAB.web.join(','), '--click', webCell(7, 1).join(','), '--png', png);
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stdout, 'clWebCrimson\n');
  assert.ok(existsSync(png));
  // Picking in the field changes no selection; Escape cancels.
  run = dialog('--value', '$00336699', '--drag', '40,60,120,140', '--cancel');
  assert.equal(run.stdout, '$00336699 (cancelled)\n');
  run = dialog('--value', 'no such color');
  assert.equal(run.status, 1);
  assert.match(run.stderr, /no such color/);
  assert.equal(dialog('--click', 'here').status, 2);
});

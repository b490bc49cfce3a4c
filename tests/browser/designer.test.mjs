// The browser designer in desktop Chromium, as a developer uses it: a
// control added from the palette, edited in the inspector, dragged, saved;
// the saved form file served as a page; a refused value.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  designBinary, designerState, editProperty, idle, launchBrowser, screenshot, showcaseBinary, startServer,
  withDesigner,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const state = designerState;
const edit = editProperty;

test('a button from the palette, edited, dragged and saved, is served with its caption and color', async () => {
  const file = join(mkdtempSync(join(tmpdir(), 'tapkit-design-')), 'form.json');
  await withDesigner(browser, file, async (page) => {
    const tools = await page.locator('.tkd-tool').evaluateAll((els) => els.map((e) => e.title));
    assert.equal(tools[0], 'TPEXIPhoneButton');

    await page.locator('.tkd-tool[data-class="TPEXIPhoneButton"]').click();
    const surface = await page.locator('.tkd-surface').boundingBox();
    await page.mouse.click(surface.x + 40, surface.y + 100);
    await idle(page);
    let s = await state(page);
    assert.equal(s.selected.class, 'TPEXIPhoneButton');
    assert.deepEqual([s.selected.left, s.selected.top], [40, 100]);
    const name = s.selected.name;

    await edit(page, 'Caption', 'Pay now');
    await edit(page, 'Font.Color', 'clWebRed');
    s = await state(page);
    assert.equal(s.error, '');
    assert.equal(s.props.find((r) => r.path === 'Caption').value, 'Pay now');

    // Dragged by its outline 60 px right and 30 px down.
    const sel = await page.locator('.tkd-sel').boundingBox();
    await page.mouse.move(sel.x + 10, sel.y + 10);
    await page.mouse.down();
    await page.mouse.move(sel.x + 40, sel.y + 25, { steps: 4 });
    await page.mouse.move(sel.x + 70, sel.y + 40, { steps: 4 });
    await page.mouse.up();
    await idle(page);
    s = await state(page);
    assert.deepEqual([s.selected.name, s.selected.left, s.selected.top], [name, 100, 130]);
    await screenshot(page, 'designer');

    await page.locator('.tkd-save').click();
    await idle(page);
    assert.match((await state(page)).status, /^Saved /);
  });

  const saved = JSON.parse(readFileSync(file, 'utf8'));
  const button = saved.components.find((c) => c.class === 'TPEXIPhoneButton');
  assert.equal(button.properties.Caption, 'Pay now');

  const server = await startServer({ binary: designBinary(), leading: ['run', file] });
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    const shown = page.getByText('Pay now', { exact: true });
    await shown.waitFor();
    assert.equal(await shown.evaluate((e) => getComputedStyle(e).color), 'rgb(255, 0, 0)');
    const box = await page.locator(`#${button.name.toUpperCase()}`).boundingBox();
    assert.deepEqual([Math.round(box.x), Math.round(box.y)], [100, 130]);
  } finally {
    await context.close();
    await server.stop();
  }
});

test('a value the property refuses shows its error and changes nothing; undo takes back the last change', async () => {
  const file = join(mkdtempSync(join(tmpdir(), 'tapkit-design-')), 'form.json');
  await withDesigner(browser, file, async (page) => {
    await page.locator('.tkd-tool[data-class="TPEXIPhoneOnOffButton"]').click();
    const surface = await page.locator('.tkd-surface').boundingBox();
    await page.mouse.click(surface.x + 30, surface.y + 200);
    await idle(page);
    const before = await state(page);

    for (const [path, value, reason] of [['Width', 'wide', /wide/], ['Width', '40000', /more than the designer draws/],
      ['Height', '-3', /negative/], ['OnFont.Size', '-1', /negative/]]) {
      await edit(page, path, value);
      const refused = await state(page);
      assert.match(refused.error, reason);
      assert.equal(await page.locator('.tkd-msg.tkd-error').count(), 1);
      assert.deepEqual(refused.props, before.props);
      assert.equal(refused.image, before.image);
    }

    // A control the designer creates gets the defaults only a drop gives;
    // one read from a file keeps what the file says.
    await page.locator('.tkd-tool[data-class="TPEXIPhoneHeader"]').click();
    await page.mouse.click(surface.x + 200, surface.y + 400);
    await idle(page);
    const header = await state(page);
    assert.equal(header.props.find((r) => r.path === 'LeftButton.Caption').value, 'Home');
    await page.locator('.tkd-sel').click();
    await page.keyboard.press('Delete');
    await idle(page);
    assert.ok(!(await state(page)).components.some((n) => n.startsWith('PEXIPhoneHeader')));
    await page.mouse.click(surface.x + 35, surface.y + 205);
    await idle(page);

    await edit(page, 'Left', '120');
    assert.equal((await state(page)).selected.left, 120);
    await page.locator('.tkd-undo').click();
    await idle(page);
    assert.equal((await state(page)).selected.left, 30);
  });
});

test('the showcase written to a form file and read back serves the same page, byte for byte', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'tapkit-showcase-'));
  const file = join(dir, 'showcase.json');
  const saved = spawnSync(showcaseBinary(), ['--save-form', file]);
  assert.equal(saved.status, 0, String(saved.stderr));

  // The session's token is the one part of a page that differs by session.
  const page = async (args) => {
    const server = await startServer({ binary: showcaseBinary(), args });
    try {
      const res = await fetch(server.url + '/');
      assert.equal(res.status, 200);
      return (await res.text()).replace(/name="IW_Token"[^>]*value="[^"]*"/, 'name="IW_Token" value=""');
    } finally {
      await server.stop();
    }
  };
  const built = await page([]);
  const read = await page(['--form-file', file]);
  assert.ok(built.includes('ASYNCBUTTON'));
  assert.equal(read, built);
});

test('the outline reaches components the form does not show; "..." only where a dialog opens', async () => {
  const file = join(mkdtempSync(join(tmpdir(), 'tapkit-design-')), 'form.json');
  writeFileSync(file, JSON.stringify({
    class: 'TIWAppForm', name: 'Page', components: [
      { class: 'TPEXIPhoneGeolocation', name: 'Where', properties: { Parent: 'Page' } },
      { class: 'TPEXIPhoneButton', name: 'Away', properties: { Left: -400, Parent: 'Page' } },
    ],
  }));
  await withDesigner(browser, file, async (page) => {
    // No page style in this file: the designer says what that costs.
    assert.match(await page.locator('.tkd-warnings').textContent(), /980 px/);
    assert.equal(await page.locator('.tkd-node[data-name="Where"] .note').textContent(), 'no size');
    assert.equal(await page.locator('.tkd-node[data-name="Away"] .note').textContent(), 'off the form');
    await page.locator('.tkd-node[data-name="Where"]').click();
    await idle(page);
    assert.equal((await state(page)).selected.name, 'Where');
    await page.keyboard.press('Delete');
    await idle(page);
    assert.deepEqual((await state(page)).components, ['Away']);

    await page.locator('.tkd-node[data-name="Away"]').click();
    await idle(page);
    await edit(page, 'Name', 'Back');
    assert.equal((await state(page)).selected.name, 'Back');
    await edit(page, 'Name', '9 lives');
    assert.match((await state(page)).error, /not a valid component name/);
    assert.equal(await page.locator('.tkd-more[data-more="Font.Color"]').count(), 0);
    await page.locator('.tkd-more[data-more="Appearance.BGColor"]').click();
    await idle(page);
    assert.equal((await state(page)).dialog.caption, 'TIWColor Editor');
    await page.keyboard.press('Escape');
    await idle(page);
    assert.equal((await state(page)).dialog, null);
  });
});

test('a tool on the selected region drops into it; Save asks before replacing a file changed on disk', async () => {
  const file = join(mkdtempSync(join(tmpdir(), 'tapkit-design-')), 'form.json');
  await withDesigner(browser, file, async (page) => {
    await page.locator('.tkd-tool[data-class="TPEXIPhoneRegion"]').click();
    const surface = await page.locator('.tkd-surface').boundingBox();
    await page.mouse.click(surface.x + 20, surface.y + 200);
    await idle(page);
    const region = (await state(page)).selected.name;
    await page.locator('.tkd-tool[data-class="TPEXIPhoneButton"]').click();
    await page.mouse.click(surface.x + 60, surface.y + 260);
    await idle(page);
    let s = await state(page);
    assert.equal(s.props.find((r) => r.path === 'Parent').value, region);
    assert.deepEqual([s.selected.left, s.selected.top], [60, 260]);
    await page.locator('.tkd-save').click();
    await idle(page);

    // Someone else's change lands in the file; this designer's Save stops.
    const theirs = JSON.parse(readFileSync(file, 'utf8'));
    theirs.properties.Title = 'Theirs';
    const onDisk = JSON.stringify(theirs, null, 2);
    writeFileSync(file, onDisk);
    await edit(page, 'Caption', 'Mine');
    await page.locator('.tkd-save').click();
    await idle(page);
    s = await state(page);
    assert.match(s.error, /changed on disk/);
    assert.ok(await page.locator('.tkd-conflict.shown').isVisible());
    assert.equal(readFileSync(file, 'utf8'), onDisk);
    await page.locator('.tkd-overwrite').click();
    await idle(page);
    s = await state(page);
    assert.match(s.status, /^Saved /);
    assert.ok(!(await page.locator('.tkd-conflict.shown').isVisible()));
    assert.ok(readFileSync(file, 'utf8').includes('"Mine"'));
  });
});

test('a form file that cannot be served stops the showcase and run at start, with the reason', () => {
  const dir = mkdtempSync(join(tmpdir(), 'tapkit-formfile-'));
  const write = (name, text) => {
    const path = join(dir, name);
    writeFileSync(path, text);
    return path;
  };
  // 20,000 regions, each inside the one before: once a stack overflow at the first page load.
  const chain = Array.from({ length: 20000 }, (_, i) =>
    ({ class: 'TIWRegion', name: `R${i + 1}`, properties: { Parent: i ? `R${i}` : 'Deep' } }));
  const cases = [
    [write('broken.json', '{"components": ['), /Invalid form file/],
    [write('unresolved.json', JSON.stringify({
      components: [{ class: 'TIWLabel', name: 'Lost', properties: { Parent: 'Nowhere' } }],
    })), /Lost\.Parent: component 'Nowhere' not found/],
    [write('deep.json', JSON.stringify({ name: 'Deep', components: chain })), /R101: components nested more than 100 levels deep/],
    // Read, but no page can be made of it: a page style belongs on the form.
    [write('misplaced.json', JSON.stringify({
      name: 'Misplaced',
      components: [
        { class: 'TIWRegion', name: 'Box', properties: { Parent: 'Misplaced' } },
        { class: 'TPEXIPhoneStyle', name: 'Style', properties: { Parent: 'Box' } },
      ],
    })), /misplaced\.json cannot be rendered: Invalid class typecast/],
    [join(dir, 'missing.json'), /cannot read/],
  ];
  for (const [file, reason] of cases) {
    for (const [binary, args] of [[showcaseBinary(), ['--form-file', file]], [designBinary(), ['run', file]]]) {
      const run = spawnSync(binary, [...args, '--port', '0'], { encoding: 'utf8', timeout: 15000 });
      assert.notEqual(run.status, 0, `${binary} ${args.join(' ')} did not stop: ${run.stdout}`);
      assert.equal(run.signal, null, `${binary} ${args.join(' ')} was stopped by ${run.signal}: ${run.stdout}`);
      assert.doesNotMatch(run.stdout, /listening/);
      assert.match(run.stderr, reason, `${binary} ${args.join(' ')}`);
    }
  }
});

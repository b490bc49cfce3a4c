// The trackbar in a real browser, on the test server's "trackbar" form: a
// finger drag moves the thumb with the finger along the track, widens the
// fill and writes the offset in pixels; the server's ThumbPosition follows
// with the requests of the drag (start, every move, end) or the submit at
// its end; the page does not scroll meanwhile. The mouse drags the last
// trackbar rendered.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserAndServer, idle, line, recordEvents, screenshot, serverLog, showcaseBinary, startServer, touchDrag,
  turnToPage, withPhone as runOnPhone,
} from './harness.mjs';

const fixture = browserAndServer({ form: 'trackbar' });

const withPhone = (fn) => runOnPhone(fixture.browser, fixture.server.url, fn);

// What the server received, as the form's LOG label shows it.

// The page's view of one trackbar: thumb offset, fill width, field, label.
const state = (page, name) => page.evaluate((n) => {
  const thumb = document.getElementById(`${n}Thumb`);
  const track = document.getElementById(`${n}Slider`);
  const label = document.getElementById(`${n}Value`);
  return {
    left: thumb.getBoundingClientRect().left - track.getBoundingClientRect().left - 1,
    fill: parseInt(getComputedStyle(track).backgroundSize.split(',')[0], 10),
    value: FindElem(`${n}_INPUT`).value,
    label: label ? label.textContent : null,
  };
}, name);

// The centre of a trackbar's thumb, in page coordinates.
const thumbCentre = (page, name) => page.evaluate((n) => {
  const r = document.getElementById(`${n}Thumb`).getBoundingClientRect();
  return { x: r.left + r.width / 2 + scrollX, y: r.top + r.height / 2 + scrollY };
}, name);

// A horizontal finger drag from the thumb's centre to page x.
async function dragTo(page, name, x, { steps = 8, dy = 0, end } = {}) {
  const from = await thumbCentre(page, name);
  await touchDrag(page, line(from, { x, y: from.y + dy }, steps), { end });
}

// The track of ASYNCTRACK starts at page x 40 (its element's left); the
// thumb's left edge sits one pixel in, on the track's padding.
const TRACK = 40;

describe('dragging a thumb with a finger', () => {
  test('the thumb follows the finger, the fill widens, the field holds pixels; start, drag and end call back in order and the server follows', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    assert.deepEqual(await state(page, 'ASYNCTRACK'), { left: 89, fill: 91, value: '89', label: '50 of 100' });

    await dragTo(page, 'ASYNCTRACK', TRACK + 60);
    // The page moved at once: offset 60 from the track's start, the fill
    // one pixel past the thumb's left edge, 60 / 1.78 rounded is 34.
    assert.deepEqual(await state(page, 'ASYNCTRACK'), { left: 60, fill: 61, value: '60', label: '34 of 100' });
    await idle(page);

    const order = await page.evaluate(() => window.order);
    assert.equal(order[0], 'start 50');
    assert.equal(order.at(-1), 'end 34');
    assert.ok(order.slice(1, -1).length >= 1 && order.slice(1, -1).every((e) => e.startsWith('drag ')), order.join());
    assert.equal(order.at(-2), 'drag 34');

    const calls = sent.map((r) => r.params.IW_CallBack);
    assert.deepEqual(calls, ['ASYNCTRACK.DoOnAsyncStartDrag', ...calls.slice(1, -1).map(() => 'ASYNCTRACK.DoOnAsyncDrag'),
      'ASYNCTRACK.DoOnAsyncEndDrag']);
    assert.equal(sent.length, order.length);
    assert.deepEqual(sent.map((r) => r.params.IW_Event), ['onStartDrag', ...calls.slice(1, -1).map(() => 'onDrag'), 'onEndDrag']);
    assert.equal(sent.at(-1).params.ASYNCTRACK, '60');

    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('end:'));
    const log = await serverLog(page);
    assert.equal(log.length, sent.length);
    assert.match(log[0], /^start: ASYNCTRACK=50 /);
    assert.match(log.at(-1), /^end: ASYNCTRACK=34 /);
    // The server's position went along with the finger, one request a move.
    const positions = log.map((e) => Number(/ASYNCTRACK=(\d+)/.exec(e)[1]));
    for (let i = 2; i < positions.length; i++) assert.ok(positions[i] <= positions[i - 1], positions.join());
    await page.waitForFunction(() => document.getElementById('VALUE').textContent === 'value 34');
    await screenshot(page, 'trackbar-after-drag');

    // A fresh rendering puts the thumb where the server has it.
    await page.reload();
    assert.deepEqual(await state(page, 'ASYNCTRACK'), { left: 61, fill: 63, value: '61', label: '34 of 100' });
  }));

  test('a touch the phone cancels mid-drag ends the drag: the end lines and the end callback run', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    await dragTo(page, 'ASYNCTRACK', TRACK + 120, { end: 'touchCancel' });
    assert.deepEqual(await state(page, 'ASYNCTRACK'), { left: 120, fill: 121, value: '120', label: '67 of 100' });
    await idle(page);
    assert.equal((await page.evaluate(() => window.order)).at(-1), 'end 67');
    assert.equal(sent.at(-1).params.IW_CallBack, 'ASYNCTRACK.DoOnAsyncEndDrag');
    assert.equal(sent.at(-1).params.ASYNCTRACK, '120');
    await page.waitForFunction(() => document.getElementById('VALUE').textContent === 'value 67');
  }));

  test('a position set by the server moves the thumb, fill, label and field; a touch then keeps it', () => withPhone(async ({ page }) => {
    await page.locator('#SETBUTTON').tap();
    await idle(page);
    // 80 x 1.78 = 142.4
    await page.waitForFunction(() => document.getElementById('ASYNCTRACKValue').textContent === '80 of 100');
    assert.deepEqual(await state(page, 'ASYNCTRACK'), { left: 142, fill: 144, value: '142', label: '80 of 100' });
    // A touch without a move: start and end post the offset that is shown.
    await page.locator('#ASYNCTRACKThumb').tap();
    await idle(page);
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('end:'));
    assert.deepEqual((await serverLog(page)).map((e) => e.split(' ').slice(0, 2).join(' ')),
      ['set: ASYNCTRACK=80', 'start: ASYNCTRACK=80', 'end: ASYNCTRACK=80']);
  }));

  test('the thumb stays within 0 to width - 22, whatever the finger does', () => withPhone(async ({ page }) => {
    const cases = [
      ['right of the track', TRACK + 400, 178, '100 of 100'],
      ['left of the track', 0, 0, '0 of 100'],
      ['at the last pixel', TRACK + 178, 178, '100 of 100'],
      ['between two pixels: a whole one', TRACK + 30.6, 31, '17 of 100'],
      ['on the track', TRACK + 1, 1, '1 of 100'],
    ];
    for (const [name, x, left, label] of cases) {
      await dragTo(page, 'ASYNCTRACK', x);
      assert.deepEqual(await state(page, 'ASYNCTRACK'), { left, fill: left + 1, value: String(left), label }, name);
    }
    await idle(page);
    await page.waitForFunction(() => (document.getElementById('LOG').textContent.match(/end:/g) || []).length === 5);
    assert.match((await serverLog(page)).at(-1), /^end: ASYNCTRACK=1 /);
  }));

  test('two trackbars on a page each move only themselves; an untouched one posts with the next request', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    await dragTo(page, 'PLAINTRACK', TRACK + 120);
    assert.deepEqual(await state(page, 'PLAINTRACK'), { left: 120, fill: 121, value: '120', label: null });
    assert.deepEqual(await state(page, 'ASYNCTRACK'), { left: 89, fill: 91, value: '89', label: '50 of 100' });
    assert.equal(await page.evaluate(() => window.ChangedControls), 'PLAINTRACK,');
    assert.equal(sent.length, 0);

    await dragTo(page, 'ASYNCTRACK', TRACK + 10);
    assert.deepEqual(await state(page, 'ASYNCTRACK'), { left: 10, fill: 11, value: '10', label: '6 of 100' });
    assert.deepEqual(await state(page, 'PLAINTRACK'), { left: 120, fill: 121, value: '120', label: null });
    await idle(page);
    // 120 / 1.78 = 67.4: the plain trackbar's offset came along with the first request.
    assert.equal(sent[0].params.IW_Changed, 'PLAINTRACK,');
    assert.match((await serverLog(page))[0], /^start: ASYNCTRACK=50 .* PLAINTRACK=67$/);
  }));

  test('with only OnEndDrag the end of a drag submits the page, and the server has the position', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    // 300 wide, maximum 50: 278 pixels for 50 steps.
    const from = await thumbCentre(page, 'SUBMITTRACK');
    await Promise.all([
      page.waitForNavigation(),
      touchDrag(page, line(from, { x: TRACK + 139, y: from.y }, 6)),
    ]);
    assert.deepEqual(sent.map((r) => r.path), ['/$/submit']);
    assert.equal(sent[0].params.IW_Action, 'SUBMITTRACK');
    assert.equal(sent[0].params.SUBMITTRACK, '139');
    assert.match((await serverLog(page))[0], /^submit: ASYNCTRACK=50 SUBMITTRACK=25 /);
    // 25 steps are 139 pixels again; the label below the track shows 25.
    assert.deepEqual(await state(page, 'SUBMITTRACK'), { left: 139, fill: 141, value: '139', label: '25' });
    const label = await page.evaluate(() => {
      const l = document.getElementById('SUBMITTRACKValue').getBoundingClientRect();
      const t = document.getElementById('SUBMITTRACKSlider').getBoundingClientRect();
      return { below: l.top >= t.bottom, align: getComputedStyle(document.getElementById('SUBMITTRACKValue')).textAlign };
    });
    assert.deepEqual(label, { below: true, align: 'right' });
  }));

  test('the page does not scroll while a thumb is dragged, though it does under a finger elsewhere', () => withPhone(async ({ page }) => {
    const from = await thumbCentre(page, 'PLAINTRACK');
    await touchDrag(page, line(from, { x: from.x + 80, y: from.y - 250 }, 12));
    assert.equal((await state(page, 'PLAINTRACK')).left, Math.round(from.x + 80 - TRACK));
    assert.equal(await page.evaluate(() => scrollY), 0);

    await touchDrag(page, line({ x: 300, y: 700 }, { x: 300, y: 300 }, 12));
    await page.waitForFunction(() => scrollY > 0);
  }));

  test('in a scroll region, a thumb dragged with a wandering finger moves alone: the content stays put', async () => {
    const server = await startServer({ form: 'trackbar-scroll' });
    try {
      await runOnPhone(fixture.browser, server.url, async ({ page }) => {
        await page.waitForFunction(() => window.SCROLLmyScroll);
        const from = await thumbCentre(page, 'SCROLLEDTRACK');
        await touchDrag(page, line(from, { x: from.x + 100, y: from.y - 60 }, 10), { stepMs: 30 });
        await page.evaluate(() => IW.idle());
        await page.waitForFunction(() => document.getElementById('LOG').textContent !== '');
        assert.match((await serverLog(page))[0], /^end [1-9]\d*$/);
        assert.equal(await page.evaluate(() => new DOMMatrixReadOnly(getComputedStyle(document.getElementById('SCROLLscroller')).transform).m42), 0);
      });
    } finally {
      await server.stop();
    }
  });

  test('a trackbar without a scale renders, drags and posts without an error', () => withPhone(async ({ page }) => {
    // 20 pixels wide: no room to move; maximum 0: every position is 0.
    await dragTo(page, 'SHORTTRACK', TRACK + 100);
    assert.deepEqual(await state(page, 'SHORTTRACK'), { left: 0, fill: 1, value: '0', label: null });
    await dragTo(page, 'ZEROTRACK', TRACK + 100);
    assert.deepEqual(await state(page, 'ZEROTRACK'), { left: 100, fill: 101, value: '100', label: null });
    await idle(page);
    await page.waitForFunction(() => document.getElementById('LOG').textContent.includes('zero:'));
    assert.match((await serverLog(page))[0], /^zero: ASYNCTRACK=50 SUBMITTRACK=0 SHORTTRACK=5 ZEROTRACK=0 PLAINTRACK=0$/);
  }));
});

describe('dragging with the mouse', () => {
  test('the last trackbar rendered, and only that one, follows the mouse; the field and the fill follow the thumb, with no request', () => withPhone(async ({ page }) => {
    const sent = recordEvents(page);
    const from = await thumbCentre(page, 'PLAINTRACK');
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (const dx of [10, 25, 40]) await page.mouse.move(from.x + dx, from.y + 30);
    assert.equal(await page.evaluate(() => document.getElementById('PLAINTRACKThumb').classList.contains('hover')), true);
    await page.mouse.up();
    assert.deepEqual(await state(page, 'PLAINTRACK'), { left: 40, fill: 41, value: '40', label: null });
    assert.equal(await page.evaluate(() => document.getElementById('PLAINTRACKThumb').classList.contains('hover')), false);
    // Dragged beyond the end, it stops there.
    await page.mouse.move(from.x + 40, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + 400, from.y);
    await page.mouse.up();
    assert.equal((await state(page, 'PLAINTRACK')).value, '178');
    // The mouse is wired to the last trackbar rendered only.
    const other = await thumbCentre(page, 'ASYNCTRACK');
    await page.mouse.move(other.x, other.y);
    await page.mouse.down();
    await page.mouse.move(other.x + 50, other.y);
    await page.mouse.up();
    assert.deepEqual(await state(page, 'ASYNCTRACK'), { left: 89, fill: 91, value: '89', label: '50 of 100' });
    assert.equal(sent.length, 0);
  }));
});

describe('measurement', () => {
  // Not an assertion: the page's own time per touch move, for the record.
  for (const name of ['PLAINTRACK', 'ASYNCTRACK']) {
    test(`main-thread time per touch move while dragging ${name}`, (t) => withPhone(async ({ page }) => {
      const moves = 60;
      const from = await thumbCentre(page, name);
      const drag = async (to) => touchDrag(page, line(await thumbCentre(page, name), { x: to, y: from.y }, moves), { stepMs: 0 });
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Performance.enable');
      const metric = async (m) => (await cdp.send('Performance.getMetrics')).metrics.find((x) => x.name === m).value;
      // A first drag compiles the handlers; the second one is measured.
      await drag(TRACK + 170);
      await idle(page);
      await drag(TRACK + 5);
      await idle(page);
      const before = { script: await metric('ScriptDuration'), task: await metric('TaskDuration') };
      await drag(TRACK + 170);
      const perScript = ((await metric('ScriptDuration')) - before.script) / (moves + 2) * 1e6;
      const perTask = ((await metric('TaskDuration')) - before.task) / (moves + 2) * 1e6;
      await idle(page);

      await page.evaluate((n) => {
        window.moveTimes = [];
        const thumb = document.getElementById(`${n}Thumb`);
        const handler = thumb.ontouchmove;
        thumb.ontouchmove = function (e) {
          const start = performance.now();
          handler.call(this, e);
          window.moveTimes.push(performance.now() - start);
        };
      }, name);
      await touchDrag(page, line(await thumbCentre(page, name), { x: TRACK + 5, y: from.y }, moves), { stepMs: 0 });
      await idle(page);
      const times = (await page.evaluate(() => window.moveTimes)).sort((a, b) => a - b);
      await cdp.detach();
      const us = (ms) => (ms * 1000).toFixed(1);
      const mean = times.reduce((a, b) => a + b, 0) / times.length;
      t.diagnostic(`${name} touch move: ScriptDuration ${perScript.toFixed(1)} us, TaskDuration ${perTask.toFixed(1)} us per event (CDP, ${moves} moves)`);
      t.diagnostic(`${name} touch move handler: mean ${us(mean)} us, median ${us(times[times.length >> 1])} us, ` +
        `max ${us(times[times.length - 1])} us over ${times.length} moves (performance.now())`);
    }));
  }
});

describe('the showcase page', () => {
  let showcase;
  before(async () => { showcase = await startServer({ binary: showcaseBinary() }); });
  after(async () => { await showcase?.stop(); });

  test('the server reads back where a thumb was let go, and moves one to match the other', () => runOnPhone(fixture.browser, showcase.url, async ({ page }) => {
    await turnToPage(page, 'TRACKBARPAGE');
    const server = () => page.locator('#TRACKBARSERVER').textContent();
    assert.equal(await server(), 'Server: volume 30, step 5');

    // 280 wide: 258 pixels for 100 steps; 200 pixels are 77.5, so 78.
    const track = await page.locator('#VOLUMETRACKBARSlider').boundingBox();
    const from = await thumbCentre(page, 'VOLUMETRACKBAR');
    await touchDrag(page, line(from, { x: track.x + 200, y: from.y }, 8));
    assert.equal(await page.locator('#VOLUMETRACKBARValue').textContent(), '78%');
    await idle(page);
    await page.waitForFunction(() => document.getElementById('TRACKBARSERVER').textContent === 'Server: volume 78, step 5');
    assert.equal(await page.locator('#LOG .logline').first().textContent(), 'VolumeTrackbar: let go at 78');

    // Every move of the other reaches the server; where it is let go, the
    // server moves the volume to match.
    const steps = await page.locator('#STEPSTRACKBARSlider').boundingBox();
    await touchDrag(page, line(await thumbCentre(page, 'STEPSTRACKBAR'), { x: steps.x, y: from.y + 100 }, 8));
    await idle(page);
    await page.waitForFunction(() => document.getElementById('TRACKBARSERVER').textContent === 'Server: volume 0, step 0');
    assert.equal(await page.locator('#STEPSTRACKBARValue').textContent(), 'step 0');
    assert.deepEqual(await state(page, 'VOLUMETRACKBAR'), { left: 0, fill: 2, value: '0', label: '0%' });

    await touchDrag(page, line(await thumbCentre(page, 'STEPSTRACKBAR'), { x: steps.x + 129, y: from.y + 100 }, 8));
    await idle(page);
    await page.waitForFunction(() => document.getElementById('TRACKBARSERVER').textContent === 'Server: volume 50, step 5');
    assert.equal(await page.locator('#STEPSTRACKBARValue').textContent(), 'step 5');
    assert.deepEqual(await state(page, 'VOLUMETRACKBAR'), { left: 129, fill: 131, value: '129', label: '50%' });
    await screenshot(page, 'showcase-trackbar');
  }));
});

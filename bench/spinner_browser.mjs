// Wheel work in Chromium (phone touch, iPhone user agent) on the test
// server's "spinner" form: the main thread's time per touch move while a
// wheel is dragged, and the main thread's work per frame while a thrown
// wheel slows down. Prints figures; asserts nothing.
//   node bench/spinner_browser.mjs [rounds]   (TAPKIT_TEST_SERVER as for the browser tests)
import { launchBrowser, openPhone, startServer } from '../tests/browser/harness.mjs';

const rounds = Number(process.argv[2] || 5);
const MOVES = 60;

const browser = await launchBrowser();
const server = await startServer({ form: 'spinner' });
const { page, context } = await openPhone(browser, server.url);
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');

async function metrics() {
  const { metrics: list } = await cdp.send('Performance.getMetrics');
  return Object.fromEntries(list.map((m) => [m.name, m.value]));
}
const touch = (type, p) => cdp.send('Input.dispatchTouchEvent',
  { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1, radiusX: 1, radiusY: 1, force: 1 }] : [] });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Time inside the wheel script's own handler, per event type.
await page.evaluate(() => {
  const original = SpinningWheel.prototype.handleEvent;
  window.handlerTime = {};
  SpinningWheel.prototype.handleEvent = function (e) {
    const t0 = performance.now();
    try { return original.call(this, e); } finally {
      const h = (window.handlerTime[e.type] ||= { n: 0, ms: 0 });
      h.n++; h.ms += performance.now() - t0;
    }
  };
});

const column = await page.locator('#DATESPINNERsw-slots > div').nth(0).boundingBox();
const frame = await page.locator('#DATESPINNER').boundingBox();
const at = { x: column.x + column.width / 2, y: frame.y + 107 };

const drag = { task: [], script: [], layout: [], style: [] };
const fling = { perFrame: [], frames: [], layouts: [], styles: [] };
for (let r = 0; r < rounds; r++) {
  // A slow drag back and forth over the wheel: one frame's worth apart.
  await page.evaluate(() => { window.handlerTime = {}; });
  await touch('touchStart', at);
  const m0 = await metrics();
  for (let i = 1; i <= MOVES; i++) {
    await sleep(16);
    await touch('touchMove', { x: at.x, y: at.y + 60 * Math.sin((i / MOVES) * Math.PI * 2) });
  }
  const m1 = await metrics();
  await touch('touchEnd');
  const h = await page.evaluate(() => window.handlerTime.touchmove);
  drag.task.push(((m1.TaskDuration - m0.TaskDuration) * 1000) / MOVES);
  drag.script.push(h.ms / h.n);
  drag.layout.push(m1.LayoutCount - m0.LayoutCount);
  drag.style.push(m1.RecalcStyleCount - m0.RecalcStyleCount);
  await sleep(300);

  // A throw: three quick moves, then count frames until the wheel rests.
  await page.evaluate(() => { FindElem('DATESPINNER').value = ''; });
  await touch('touchStart', at);
  for (let i = 1; i <= 3; i++) await touch('touchMove', { x: at.x, y: at.y + (r % 2 ? -30 : 30) * i });
  const f0 = await metrics();
  const counting = page.evaluate(() => new Promise((done) => {
    let frames = 0;
    const tick = () => {
      frames++;
      if (FindElem('DATESPINNER').value !== '') done(frames);
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }));
  await touch('touchEnd');
  const frames = await counting;
  const f1 = await metrics();
  fling.frames.push(frames);
  fling.perFrame.push(((f1.TaskDuration - f0.TaskDuration) * 1000) / frames);
  fling.layouts.push(f1.LayoutCount - f0.LayoutCount);
  fling.styles.push(f1.RecalcStyleCount - f0.RecalcStyleCount);
  await sleep(300);
}

const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const f = (x) => x.toFixed(3);
console.log(`drag, per touch move (median of ${rounds} rounds of ${MOVES} moves):`);
console.log(`  main-thread task time ${f(median(drag.task))} ms, wheel handler ${f(median(drag.script))} ms,` +
  ` layouts ${median(drag.layout)}, style recalcs ${median(drag.style)} per ${MOVES} moves`);
console.log(`throw, until the wheel rests (median of ${rounds}):`);
console.log(`  ${median(fling.frames)} frames, main-thread task time ${f(median(fling.perFrame))} ms per frame,` +
  ` layouts ${median(fling.layouts)}, style recalcs ${median(fling.styles)} in all`);

await cdp.detach();
await context.close();
await browser.close();
await server.stop();

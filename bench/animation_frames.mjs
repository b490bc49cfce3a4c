// Frames dropped while the page flip and the page transition animate, in
// headless Chromium on the test server's forms, and the time from a tap to
// the end of a flip. Measures only; nothing is asserted.
//   TAPKIT_TEST_SERVER=build/tests/tapkit-test-server node bench/animation_frames.mjs [RUNS]
import { launchBrowser, openPhone, startServer, tap } from '../tests/browser/harness.mjs';

const RUNS = Number(process.argv[2] || 10);

// Installs a recorder: the time of the first touch, every animation frame
// from then on, and the end of the first transition after it.
const RECORDER = () => {
  window.__rec = null;
  document.addEventListener('touchstart', () => {
    const rec = { start: performance.now(), frames: [], end: null };
    window.__rec = rec;
    const frame = (t) => { rec.frames.push(t); if (rec.end === null || t < rec.end + 50) requestAnimationFrame(frame); };
    requestAnimationFrame(frame);
    document.addEventListener('transitionend', function done(e) {
      if (e.target.classList.contains('face') && rec.end === null) {
        rec.end = performance.now();
        document.removeEventListener('transitionend', done, true);
      }
    }, true);
  }, { capture: true, passive: true });
};

// Frames missed between animation frames while the transition ran (a gap
// of n frame intervals misses n - 1 frames).
function summarize(rec) {
  const during = rec.frames.filter((t) => t <= rec.end + 1);
  const gaps = during.slice(1).map((t, i) => t - during[i]);
  const interval = 1000 / 60;
  const dropped = gaps.reduce((n, g) => n + Math.max(0, Math.round(g / interval) - 1), 0);
  return { dropped, frames: during.length, worstGap: Math.max(0, ...gaps), tapToEnd: rec.end - rec.start };
}

async function measure(page, trigger, settle) {
  await page.evaluate(() => { window.__rec = null; });
  await trigger();
  await page.waitForFunction(() => window.__rec && window.__rec.end !== null, null, { timeout: 10000 });
  const result = summarize(await page.evaluate(() => window.__rec));
  await settle();
  return result;
}

function report(name, results) {
  const avg = (k) => results.reduce((s, r) => s + r[k], 0) / results.length;
  const max = (k) => Math.max(...results.map((r) => r[k]));
  console.log(`${name.padEnd(22)} dropped frames avg ${avg('dropped').toFixed(2)} max ${max('dropped')}`
    + `  frames ${avg('frames').toFixed(1)}  worst gap ${max('worstGap').toFixed(1)} ms`
    + `  tap to end avg ${avg('tapToEnd').toFixed(0)} ms max ${max('tapToEnd').toFixed(0)} ms`);
}

const browser = await launchBrowser();
const idle = (page) => page.evaluate(() => IW.idle());
const settled = (page) => page.waitForFunction(() => document.getAnimations().length === 0);
try {
  const flips = await startServer({ form: 'pageflip' });
  const { page, context } = await openPhone(browser);
  await page.addInitScript(RECORDER);
  await page.goto(flips.url);
  for (const kind of ['Slide', 'Drop', 'Flip', 'Swing', 'Turn']) {
    const K = kind.toUpperCase();
    const results = [];
    for (let i = 0; i < RUNS; i++) {
      results.push(await measure(page, () => tap(page.locator(`#TOBACK${K}`)), async () => { await idle(page); await settled(page); }));
      await tap(page.locator(`#TOFRONT${K}`));
      await idle(page);
      await settled(page);
    }
    report(`flip ${kind.toLowerCase()} (300 ms)`, results);
  }
  await context.close();
  await flips.stop();

  const pages = await startServer({ form: 'transition' });
  const p2 = await openPhone(browser);
  await p2.page.addInitScript(RECORDER);
  await p2.page.goto(pages.url);
  const steps = [];
  for (let i = 0; i < RUNS; i++) {
    for (const button of ['Right', 'Left']) {
      steps.push(await measure(p2.page, () => tap(p2.page.locator(`#HEADER${button}`)), async () => { await idle(p2.page); await settled(p2.page); }));
    }
  }
  report('transition step (300 ms)', steps);
  await p2.context.close();
  await pages.stop();
} finally {
  await browser.close();
}

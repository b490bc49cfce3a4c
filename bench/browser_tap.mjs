// The browser's path, measured: a page with one push button whose
// asynchronous handler changes a label, in headless Chromium with a phone's
// touch, against the bench server on one thread. Prints, for tapkit and for
// the floors beside it (a bare fetch of a file from the same server; wrk's
// callbacks, which skip the browser):
//   - server CPU per tap (utime + stime of the server process) over taps
//     60 ms apart and back to back;
//   - in-page click() to the label's change, and a touch tap (touchstart
//     and touchend through the DevTools protocol) to the label's change:
//     median and p95, from the touch start and from the touch end (the
//     moment a click() stands for), and the time the protocol takes from
//     the one to the other;
//   - the floor server (bench/floor: plain epoll, a fixed answer): its CPU
//     per fetch from the same browser, and wrk's callbacks side by side
//     with tapkit's, with 1, 2, 4 and 8 server threads;
//   - for the switch, the header's buttons and the footer's image on the
//     browser tests' forms: click() and the touch end to the answer.
// Usage: node bench/browser_tap.mjs [BUILD_DIR] [--taps N] [--seconds S]
// Nothing here is asserted; figures move with the machine's load.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchBrowser, openPhone, startServer } from '../tests/browser/harness.mjs';

const args = process.argv.slice(2);
const build = resolve(args.find((a, i) => !a.startsWith('--') && !['--taps', '--seconds'].includes(args[i - 1])) || 'build');
const taps = Number(args[args.indexOf('--taps') + 1]) || 1000;
const samples = Math.min(taps, 200);
const seconds = Number(args[args.indexOf('--seconds') + 1]) || 5;

// The time a process's threads have run (utime + stime, counted to the
// nanosecond by the scheduler rather than in clock ticks), in seconds.
function cpuSeconds(pid) {
  let ns = 0;
  for (const task of readdirSync(`/proc/${pid}/task`))
    ns += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
  return ns / 1e9;
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (v) => `${v.toFixed(2)} ms`;
const us = (v) => `${(v * 1e6).toFixed(0)} µs`;

const benchServer = (threads) => startServer({ binary: join(build, 'bench', 'tapkit-bench-server'), args: ['--threads', String(threads)] });
const floorServer = (threads) => startServer({ binary: join(build, 'bench', 'tapkit-floor-server'), args: ['--threads', String(threads)] });
const server = await benchServer(1);
const floor = await floorServer(1);
const browser = await launchBrowser();
const rows = [];
try {
  const { page, context } = await openPhone(browser, server.url);
  await page.waitForSelector('#LABEL1');

  // n in-page taps, each waiting for the label to change, gap ms apart.
  const clickTaps = (n, gap) => page.evaluate(async ([n, gap]) => {
    const button = document.querySelector('#BUTTON1 [onclick]') || document.getElementById('BUTTON1');
    const label = document.getElementById('LABEL1');
    const changed = (before) => new Promise((done) => {
      const watch = new MutationObserver(() => {
        if (label.textContent !== before) { watch.disconnect(); done(performance.now()); }
      });
      watch.observe(label, { childList: true, characterData: true, subtree: true });
    });
    const times = [];
    for (let i = 0; i < n; i++) {
      const seen = changed(label.textContent);
      const start = performance.now();
      button.click();
      times.push((await seen) - start);
      if (gap) await new Promise((r) => setTimeout(r, gap));
    }
    return times;
  }, [n, gap]);

  const fetches = (n, gap) => page.evaluate(async ([n, gap]) => {
    const times = [];
    for (let i = 0; i < n; i++) {
      const start = performance.now();
      await (await fetch('/$/tapkit.js', { cache: 'no-store' })).text();
      times.push(performance.now() - start);
      if (gap) await new Promise((r) => setTimeout(r, gap));
    }
    return times;
  }, [n, gap]);

  const perRequest = async (run, n) => {
    const before = cpuSeconds(server.pid);
    const times = await run();
    return { cpu: (cpuSeconds(server.pid) - before) / n, times };
  };

  await clickTaps(50, 0); // warm-up
  const paced = await perRequest(() => clickTaps(taps, 60), taps);
  const b2b = await perRequest(() => clickTaps(taps, 0), taps);
  const fetchPaced = await perRequest(() => fetches(taps, 60), taps);
  const fetchB2b = await perRequest(() => fetches(taps, 0), taps);

  // Touch taps: the time from the page's touchstart to the label's change.
  const box = await page.locator('#BUTTON1').boundingBox();
  const at = [{ x: box.x + box.width / 2, y: box.y + box.height / 2, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
  const cdp = await context.newCDPSession(page);
  const touch = [];
  for (let i = 0; i < samples; i++) {
    await page.evaluate(() => {
      const label = document.getElementById('LABEL1');
      const before = label.textContent;
      window.tapDone = new Promise((done) => {
        document.addEventListener('touchstart', () => { window.touchAt = performance.now(); }, { once: true, capture: true });
        document.addEventListener('touchend', () => { window.touchEndAt = performance.now(); }, { once: true, capture: true });
        const watch = new MutationObserver(() => {
          if (label.textContent !== before) {
            watch.disconnect();
            const now = performance.now();
            done([now - window.touchAt, now - window.touchEndAt]);
          }
        });
        watch.observe(label, { childList: true, characterData: true, subtree: true });
      });
    });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    touch.push(await page.evaluate(() => window.tapDone));
    await new Promise((r) => setTimeout(r, 60));
  }
  await cdp.detach();

  // The same browser's fetches from the floor server: what a request costs
  // a server that does nothing with it.
  const floorPage = await context.newPage();
  await floorPage.goto(floor.url);
  const floorFetches = (n, gap) => floorPage.evaluate(async ([n, gap]) => {
    const times = [];
    for (let i = 0; i < n; i++) {
      const start = performance.now();
      await (await fetch('/$/callback', { method: 'POST', body: 'IW_Token=0', cache: 'no-store' })).text();
      times.push(performance.now() - start);
      if (gap) await new Promise((r) => setTimeout(r, gap));
    }
    return times;
  }, [n, gap]);
  const floorBefore = cpuSeconds(floor.pid);
  const floorPaced = { times: await floorFetches(taps, 60) };
  floorPaced.cpu = (cpuSeconds(floor.pid) - floorBefore) / taps;
  const floorB2bBefore = cpuSeconds(floor.pid);
  await floorFetches(taps, 0);
  const floorB2b = (cpuSeconds(floor.pid) - floorB2bBefore) / taps;

  rows.push(['server CPU per tap, taps 60 ms apart', us(paced.cpu), `${us(fetchPaced.cpu)} (fetch); ${us(floorPaced.cpu)} (floor server)`]);
  rows.push(['server CPU per tap, back to back', us(b2b.cpu), `${us(fetchB2b.cpu)} (fetch); ${us(floorB2b)} (floor server)`]);
  rows.push(['click() to update, median / p95', `${ms(quantile(paced.times, 0.5))} / ${ms(quantile(paced.times, 0.95))}`,
    `${ms(quantile(fetchPaced.times, 0.5))} / ${ms(quantile(fetchPaced.times, 0.95))} (fetch)`]);
  const fromStart = touch.map((t) => t[0]), fromEnd = touch.map((t) => t[1]);
  rows.push(['touch start to update, median / p95', `${ms(quantile(fromStart, 0.5))} / ${ms(quantile(fromStart, 0.95))}`, '']);
  rows.push(['touch end to update, median / p95', `${ms(quantile(fromEnd, 0.5))} / ${ms(quantile(fromEnd, 0.95))}`,
    `${ms(quantile(floorPaced.times, 0.5))} / ${ms(quantile(floorPaced.times, 0.95))} (floor server fetch)`]);
  // The page cannot see the touch end before the protocol sends it, which
  // it does once the touch start is acknowledged.
  rows.push(['touch start to touch end in the page, median', ms(quantile(touch.map((t) => t[0] - t[1]), 0.5)), '']);
} finally {
  await browser.close();
}

// wrk's callbacks, tapkit and the floor server in turn: one warm-up run,
// then one measured, read with the server's CPU.
const wrk = (target, connections) => {
  const argv = ['-t16', `-c${connections}`, `-d${seconds}s`, '-s', join('bench', 'session.lua'), target.url, '--', 'callback'];
  const warm = spawnSync('wrk', argv, { encoding: 'utf8' });
  if (warm.status !== 0) return { error: warm.error ? warm.error.message : warm.stderr.trim() };
  const before = cpuSeconds(target.pid);
  const run = spawnSync('wrk', argv, { encoding: 'utf8' });
  const total = Number((/(\d+) requests in/.exec(run.stdout) || [])[1]);
  const rate = Number((/Requests\/sec:\s+([\d.]+)/.exec(run.stdout) || [])[1]);
  return { cpu: total ? (cpuSeconds(target.pid) - before) / total : NaN, rate };
};
const tapkitWrk = wrk(server, 16);
const floorWrk = wrk(floor, 16);
await server.stop();
await floor.stop();
if (tapkitWrk.error || floorWrk.error) {
  rows.push(['wrk', 'not run: ' + (tapkitWrk.error || floorWrk.error), '']);
} else {
  rows.push(['server CPU per async request (wrk, 16 sessions)', us(tapkitWrk.cpu), us(floorWrk.cpu) + ' (floor server)']);
  rows.push(['async events per second (wrk, 16 sessions)', tapkitWrk.rate.toFixed(0),
    `${floorWrk.rate.toFixed(0)} (floor server; tapkit at ${(100 * tapkitWrk.rate / floorWrk.rate).toFixed(0)}%)`]);
  for (const threads of [1, 2, 4, 8]) {
    const [a, b] = [await benchServer(threads), await floorServer(threads)];
    const [x, y] = [wrk(a, 64), wrk(b, 64)];
    await a.stop();
    await b.stop();
    rows.push([`events per second, ${threads} thread(s) (wrk, 16 sessions, 64 connections)`, (x.rate || 0).toFixed(0),
      `${(y.rate || 0).toFixed(0)} (floor server)`]);
  }
}

// The other tapped controls, on the browser tests' forms: click() and the
// touch end to the end of the callback each starts (its answer applied).
const controls = [
  ['switch', 'switch', '#ASYNCSWITCH .switch'], ['bars', 'header left button', '#HDRASYNC .leftButton'],
  ['bars', 'header right button', '#HDRASYNC .rightButton'], ['bars', 'footer image', '#FTRASYNC img >> nth=-1'],
];
const testServer = join(build, 'tests', 'tapkit-test-server');
if (existsSync(testServer)) {
  const browser2 = await launchBrowser();
  try {
    for (const [form, name, selector] of controls) {
      const app = await startServer({ binary: testServer, form });
      const { page, context } = await openPhone(browser2, app.url);
      const target = page.locator(selector);
      await target.waitFor();
      await page.evaluate(() => {
        document.addEventListener('touchend', () => { window.touchEndAt = performance.now(); }, true);
        // Once the click's handlers have queued their request, the queue's end.
        document.addEventListener('click', () => queueMicrotask(() => IW.idle().then(() => window.answered(performance.now()))), true);
      });
      const answered = () => page.evaluate(() => new Promise((done) => { window.answered = done; }));
      const box = await target.boundingBox();
      const at = [{ x: box.x + box.width / 2, y: box.y + box.height / 2, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
      const cdp = await context.newCDPSession(page);
      const clicks = [], ends = [];
      for (let i = 0; i < 20; i++) {
        const click = await target.evaluate((el) => new Promise((done) => {
          const start = performance.now();
          window.answered = (at) => done(at - start);
          el.click();
        }));
        clicks.push(click);
        await new Promise((r) => setTimeout(r, 400));
        const seen = answered();
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        ends.push((await seen) - (await page.evaluate(() => window.touchEndAt)));
        await new Promise((r) => setTimeout(r, 400));
      }
      rows.push([`${name}: click() / touch end to answer, median`, `${ms(quantile(clicks, 0.5))} / ${ms(quantile(ends, 0.5))}`, '']);
      await context.close();
      await app.stop();
    }
  } finally {
    await browser2.close();
  }
}

const width = Math.max(...rows.map((r) => r[0].length));
console.log(`${'figure'.padEnd(width)} | tapkit | floor`);
for (const [name, value, floor] of rows) console.log(`${name.padEnd(width)} | ${value} | ${floor}`);

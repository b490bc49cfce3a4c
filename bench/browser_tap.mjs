// The browser's path, measured: a page with one push button whose
// asynchronous handler changes a label, in headless Chromium with a phone's
// touch, against the bench server on one thread. Prints, for tapkit and for
// the floors beside it (a bare fetch of a file from the same server; wrk's
// callbacks, which skip the browser):
//   - server CPU per tap (utime + stime of the server process) over taps
//     60 ms apart and back to back;
//   - in-page click() to the label's change, and a touch tap (touchstart
//     and touchend through the DevTools protocol) to the label's change:
//     median and p95.
// Usage: node bench/browser_tap.mjs [BUILD_DIR] [--taps N]
// Nothing here is asserted; figures move with the machine's load.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchBrowser, openPhone, startServer } from '../tests/browser/harness.mjs';

const args = process.argv.slice(2);
const build = resolve(args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--taps') || 'build');
const taps = Number(args[args.indexOf('--taps') + 1]) || 1000;
const samples = Math.min(taps, 200);

// utime + stime of a process, in seconds (fields 14 and 15 of its stat).
function cpuSeconds(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (v) => `${v.toFixed(2)} ms`;
const us = (v) => `${(v * 1e6).toFixed(0)} µs`;

const server = await startServer({ binary: join(build, 'bench', 'tapkit-bench-server'), args: ['--threads', '1'] });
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
        const watch = new MutationObserver(() => {
          if (label.textContent !== before) { watch.disconnect(); done(performance.now() - window.touchAt); }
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

  rows.push(['server CPU per tap, taps 60 ms apart', us(paced.cpu), us(fetchPaced.cpu) + ' (fetch)']);
  rows.push(['server CPU per tap, back to back', us(b2b.cpu), us(fetchB2b.cpu) + ' (fetch)']);
  rows.push(['click() to update, median / p95', `${ms(quantile(paced.times, 0.5))} / ${ms(quantile(paced.times, 0.95))}`,
    `${ms(quantile(fetchPaced.times, 0.5))} / ${ms(quantile(fetchPaced.times, 0.95))} (fetch)`]);
  rows.push(['touch tap to update, median / p95', `${ms(quantile(touch, 0.5))} / ${ms(quantile(touch, 0.95))}`, '']);
} finally {
  await browser.close();
}

// wrk's callbacks on the same server: no browser on the way.
const wrk = spawnSync('wrk', ['-t16', '-c16', '-d5s', '-s', join('bench', 'session.lua'), server.url, '--', 'callback'],
  { encoding: 'utf8' });
if (wrk.status === 0) {
  const before = cpuSeconds(server.pid);
  const again = spawnSync('wrk', ['-t16', '-c16', '-d5s', '-s', join('bench', 'session.lua'), server.url, '--', 'callback'],
    { encoding: 'utf8' });
  const cpu = cpuSeconds(server.pid) - before;
  const total = Number((/(\d+) requests in/.exec(again.stdout) || [])[1]);
  const rate = Number((/Requests\/sec:\s+([\d.]+)/.exec(again.stdout) || [])[1]);
  if (total) {
    rows.push(['server CPU per async request (wrk, 16 sessions)', us(cpu / total), '']);
    rows.push(['async events per second (wrk, 16 sessions)', rate.toFixed(0), '']);
  }
} else {
  rows.push(['wrk', 'not run: ' + (wrk.error ? wrk.error.message : wrk.stderr.trim()), '']);
}
await server.stop();

const width = Math.max(...rows.map((r) => r[0].length));
console.log(`${'figure'.padEnd(width)} | tapkit | floor`);
for (const [name, value, floor] of rows) console.log(`${name.padEnd(width)} | ${value} | ${floor}`);

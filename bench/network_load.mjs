// Load to interactive in headless Chromium with a phone's touch and user
// agent, on loopback and under DevTools network emulation at a phone's
// profile (150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up), for a first
// visit (an empty cache and no cookie) and a returning one (the same
// browser profile loading the page again), and the bytes on the wire.
// Several servers are measured in turn, round after round, so that their
// figures share the machine's load.
//
// A target is NAME=URL; NAME says how the page shows it is ready: "tapkit"
// (and names starting with "tk"): the page's scripts have run (IW exists,
// the document is parsed) and its first element with a click handler is
// visible; "wt" (names starting with "wt"): the peer framework's client
// object exists and the first button is visible.
// Usage: node bench/network_load.mjs [--loads N] [--rounds R] [--profiles loopback,phone] NAME=URL...
// Nothing is asserted; figures move with the machine's load.
import { chromium } from 'playwright-core';
import { chromiumPath, PHONE } from '../tests/browser/harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const loads = Number(option('--loads', 10));
const rounds = Number(option('--rounds', 2));
const profiles = option('--profiles', 'loopback,phone').split(',');
const targets = args.filter((a, i) => a.includes('=') && !args[i - 1]?.startsWith('--')).map((a) => {
  const [name, url] = [a.slice(0, a.indexOf('=')), a.slice(a.indexOf('=') + 1)];
  return { name, url, kind: /^(wt)/i.test(name) ? 'wt' : 'tapkit' };
});
if (!targets.length) {
  console.error('usage: node bench/network_load.mjs [--loads N] [--rounds R] NAME=URL...');
  process.exit(2);
}

const PROFILES = {
  loopback: null,
  // Bytes a second, as the protocol takes them.
  phone: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
};

// Marks the moment the page is ready to take a tap (performance.now(), from
// the navigation's start).
const probe = (kind) => `(() => {
  const kind = ${JSON.stringify(kind)};
  const ready = () => {
    if (window.__readyAt !== undefined) return true;
    let el;
    if (kind === 'wt') {
      if (!Object.keys(window).some((k) => /^Wt\\d+_\\d+_\\d+$/.test(k))) return false;
      el = document.querySelector('button');
    } else {
      if (!window.IW || document.readyState === 'loading') return false;
      el = document.querySelector('[onclick]');
    }
    if (!el || !el.checkVisibility({ visibilityProperty: true, opacityProperty: true })) return false;
    window.__readyAt = performance.now();
    return true;
  };
  new MutationObserver((_, o) => { if (ready()) o.disconnect(); })
    .observe(document, { subtree: true, childList: true, attributes: true });
  document.addEventListener('DOMContentLoaded', ready);
  window.addEventListener('load', ready);
})();`;

const browserArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) browserArgs.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: chromiumPath(), args: browserArgs });

// One page load in context: the time to interactive and what went over the
// wire until the network was quiet.
async function load(context, target, profile) {
  const page = await context.newPage();
  await page.addInitScript(probe(target.kind));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (PROFILES[profile]) await cdp.send('Network.emulateNetworkConditions', PROFILES[profile]);
  const requests = new Map();
  let lastActivity = Date.now();
  cdp.on('Network.requestWillBeSent', (e) => { requests.set(e.requestId, { url: e.request.url, done: false }); lastActivity = Date.now(); });
  const finish = (e, bytes) => {
    const r = requests.get(e.requestId);
    if (r) { r.done = true; r.bytes = bytes; }
    lastActivity = Date.now();
  };
  cdp.on('Network.responseReceived', (e) => {
    const r = requests.get(e.requestId);
    if (r) { r.cached = e.response.fromDiskCache || e.response.fromMemoryCache; r.encoding = e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || ''; }
  });
  cdp.on('Network.loadingFinished', (e) => finish(e, e.encodedDataLength));
  cdp.on('Network.loadingFailed', (e) => finish(e, 0));
  cdp.on('Network.requestServedFromCache', (e) => { const r = requests.get(e.requestId); if (r) r.cached = true; });
  await page.goto(target.url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.__readyAt !== undefined, null, { polling: 5, timeout: 60000 });
  const readyAt = await page.evaluate(() => window.__readyAt);
  // Requests sent after the page is ready (a session's first word, say)
  // count towards the bytes, not the time.
  const quietFor = PROFILES[profile] ? 1000 : 300;
  while (Date.now() - lastActivity < quietFor || [...requests.values()].some((r) => !r.done))
    await new Promise((r) => setTimeout(r, 50));
  const sent = [...requests.values()];
  await cdp.detach();
  await page.close();
  return {
    readyAt,
    bytes: sent.reduce((s, r) => s + (r.bytes || 0), 0),
    requests: sent.filter((r) => !r.cached).length,
    detail: sent.map((r) => `${new URL(r.url).pathname}${r.cached ? ' (cache)' : ''} ${r.bytes || 0}B${r.encoding ? ' ' + r.encoding : ''}`),
  };
}

const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const p90 = (a) => [...a].sort((x, y) => x - y)[Math.min(a.length - 1, Math.ceil(0.9 * a.length) - 1)];

const results = {}; // name -> profile -> visit -> [{readyAt, bytes, requests}]
const record = (t, profile, visit, r) => {
  ((results[t.name] ??= {})[profile] ??= {})[visit] ??= [];
  results[t.name][profile][visit].push(r);
};
try {
  for (let round = 0; round < rounds; round++) {
    for (const profile of profiles) {
      for (const t of targets) {
        for (let i = 0; i < loads; i++) {
          // First visit: a profile of its own. Returning: the same profile
          // loads the page again, with its cache and its cookies.
          const context = await browser.newContext(PHONE);
          record(t, profile, 'first', await load(context, t, profile));
          record(t, profile, 'returning', await load(context, t, profile));
          await context.setOffline(true); // no goodbye requests reach the server
          await context.close();
        }
      }
    }
  }
} finally {
  await browser.close();
}

const rows = [];
for (const profile of profiles) {
  for (const visit of ['first', 'returning']) {
    const cells = (f) => targets.map((t) => f(results[t.name][profile][visit]));
    rows.push([`${profile}, ${visit} visit: load to interactive, median / p90 ms`,
      ...cells((r) => `${median(r.map((x) => x.readyAt)).toFixed(0)} / ${p90(r.map((x) => x.readyAt)).toFixed(0)}`)]);
    rows.push([`${profile}, ${visit} visit: bytes on the wire (requests)`,
      ...cells((r) => `${median(r.map((x) => x.bytes)).toFixed(0)} (${median(r.map((x) => x.requests))})`)]);
  }
}
const header = ['figure', ...targets.map((t) => t.name)];
const width = header.map((_, i) => Math.max(...[header, ...rows].map((r) => r[i].length)));
const line = (r) => r.map((c, i) => (i ? c.padStart(width[i]) : c.padEnd(width[i]))).join(' | ');
console.log(`${loads} loads a cell, ${rounds} round(s); phone: 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up`);
console.log(line(header));
for (const r of rows) console.log(line(r));
for (const t of targets) {
  const last = results[t.name][profiles.at(-1)];
  console.log(`${t.name}, last ${profiles.at(-1)} loads: first visit ${last.first.at(-1).detail.join(', ')}; returning ${last.returning.at(-1).detail.join(', ')}`);
}

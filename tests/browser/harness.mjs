// Shared pieces of the browser tests: a server program on a free port,
// headless Chromium with a phone's touch screen and user agent, touch
// gestures, console errors and screenshots.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync } from 'node:fs';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

export const PHONE = {
  userAgent:
    'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 ' +
    '(KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1',
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};

export function executable(path) {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

export function onPath(names) {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      const candidate = join(dir || '.', name);
      if (executable(candidate)) return candidate;
    }
  }
  return null;
}

// The test-forms server, or the showcase with { binary: showcaseBinary() }.
export function testServerBinary() {
  return process.env.TAPKIT_TEST_SERVER || join(ROOT, 'build', 'tests', 'tapkit-test-server');
}

export function designBinary() {
  return process.env.TAPKIT_DESIGN || join(ROOT, 'build', 'apps', 'tapkit-design');
}

export function showcaseBinary() {
  return process.env.TAPKIT_SHOWCASE || join(ROOT, 'build', 'apps', 'tapkit-showcase');
}

// Starts a server program on a free port and resolves once it accepts
// connections. stop() ends it; output() is what it printed so far.
// leading goes before the options (a tool's verb and file).
export async function startServer({ binary = testServerBinary(), form, args = [], leading = [], timeoutMs = 20000 } = {}) {
  if (!executable(binary)) throw new Error(`server program not found: ${binary}`);
  const argv = [...leading, '--port', '0', ...(form ? ['--form', form] : []), ...args];
  const child = spawn(binary, argv, { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stderr.setEncoding('utf8').on('data', (d) => { err += d; });
  const exited = new Promise((done) => child.once('exit', (code, signal) => done({ code, signal })));

  const url = await new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error(`${binary} did not start in time:\n${out}${err}`)), timeoutMs);
    child.stdout.setEncoding('utf8').on('data', (d) => {
      out += d;
      const m = /listening on (http:\/\/[^\s]+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        done(m[1].replace(/\/$/, ''));
      }
    });
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      fail(new Error(`${binary} ${argv.join(' ')} exited (${code ?? signal}) before listening:\n${out}${err}`));
    });
  });

  return {
    url,
    pid: child.pid,
    output: () => out + err,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    },
  };
}

export function chromiumPath() {
  const path = process.env.TAPKIT_CHROMIUM || onPath(['chromium', 'chromium-browser']);
  if (!path) throw new Error('Chromium not found: install it or set TAPKIT_CHROMIUM');
  return path;
}

export async function launchBrowser() {
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // Pages may name outside hosts (a maps script, say): no name resolves,
    // so nothing leaves the machine unless a test's route stands in for it.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1, EXCLUDE [::1]',
  ];
  // Chromium refuses to start its sandbox as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), args });
}

// A fresh phone (its own cookies, so its own session) on a page of url.
// errors collects the page's console errors and uncaught exceptions;
// userAgent, when given, replaces the iPhone's.
export async function openPhone(browser, url, { userAgent } = {}) {
  const context = await browser.newContext(userAgent ? { ...PHONE, userAgent } : PHONE);
  const page = await context.newPage();
  const errors = collectConsoleErrors(page);
  if (url) await page.goto(url);
  return { context, page, errors };
}

// Runs fn on a fresh phone at url, then checks that the page logged no errors.
export async function withPhone(browser, url, fn, options) {
  const p = await openPhone(browser, url, options);
  try {
    await fn(p);
    assert.deepEqual(p.errors, []);
  } finally {
    await p.context.close();
  }
}

// Every request the page sends to the server's event endpoints, as it goes out.
export function recordEvents(page) {
  const sent = [];
  page.on('request', (req) => {
    const { pathname } = new URL(req.url());
    if (pathname === '/$/callback' || pathname === '/$/submit') {
      sent.push({ path: pathname, params: Object.fromEntries(new URLSearchParams(req.postData() || '')) });
    }
  });
  return sent;
}

// A failed load from an outside host is no page error: no test browser
// reaches one.
const LOOPBACK = new Set(['127.0.0.1', 'localhost', '[::1]']);
export function collectConsoleErrors(page) {
  const errors = [];
  page.on('console', (msg) => {
    if (msg.type() !== 'error') return;
    const { url } = msg.location();
    if (url && msg.text().startsWith('Failed to load resource') && !LOOPBACK.has(new URL(url).hostname)) return;
    errors.push(url && msg.text().startsWith('Failed to load resource') ? `${msg.text()}: ${url}` : msg.text());
  });
  page.on('pageerror', (e) => { errors.push(String(e)); });
  return errors;
}

export function tap(locator, options) {
  return locator.tap(options);
}

// A touch drag along points ([{x, y}, ...], page coordinates): touchstart at
// the first, a touchmove at each next one, touchend at the last (or, with
// end 'touchCancel', the cancel a phone sends when it takes the touch). Moves are
// awaited stepMs apart, since some page scripts time gestures by the real
// clock, and every event carries its own time stamp, stepMs (or, for
// stepMs 0, 30 ms, about what a quick flick takes) after the one before: scripts that time a gesture by its
// events then see the same gesture however busy the machine is.
export async function touchDrag(page, points, { stepMs = 16, end = 'touchEnd' } = {}) {
  if (points.length < 2) throw new Error('a drag needs at least two points');
  const cdp = await page.context().newCDPSession(page);
  try {
    const at = ({ x, y }) => [{ x, y, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
    const base = Date.now() / 1000;
    const apart = (stepMs || 30) / 1000;
    const send = (type, i, touchPoints) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints, timestamp: base + i * apart });
    await send('touchStart', 0, at(points[0]));
    for (let i = 1; i < points.length; i++) {
      if (stepMs > 0) await new Promise((r) => setTimeout(r, stepMs));
      await send('touchMove', i, at(points[i]));
    }
    await send(end, points.length - 1, []);
  } finally {
    await cdp.detach();
  }
}

// Points from a to b in steps equal moves (both ends included).
export function line(a, b, steps = 10) {
  return Array.from({ length: steps + 1 }, (_, i) => ({
    x: a.x + ((b.x - a.x) * i) / steps,
    y: a.y + ((b.y - a.y) * i) / steps,
  }));
}

export function artifactsDir() {
  const dir = process.env.TAPKIT_ARTIFACTS || join(ROOT, 'build', 'artifacts');
  mkdirSync(dir, { recursive: true });
  return dir;
}

export async function screenshot(page, name, options = {}) {
  const path = join(artifactsDir(), `${name}.png`);
  await page.screenshot({ path, fullPage: true, ...options });
  return path;
}

// Waits until the page has no request in flight or queued.
export const idle = (page) => page.evaluate(() => IW.idle());

// What a stale or forged page sends: value in control name's field, then
// the control's callback method as its own script would call it. Resolves
// once the answer is in.
export async function forgeCallBack(page, name, value, method, event = 'onClick') {
  await page.evaluate(([n, v, m, e]) => {
    FindElem(n).value = v;
    if (!containsName(n)) window.ChangedControls += `${n},`;
    processAjaxEvent(e, window[`${n}IWCL`], `${n}.${m}`, true, null, true);
  }, [name, value, method, event]);
  await idle(page);
}

// Whether the element with this id shows (its computed visibility).
export const visible = (page, id) =>
  page.locator(`#${id}`).evaluate((el) => getComputedStyle(el).visibility === 'visible');

// What the test server's forms write into their label LOG, oldest first.
export async function serverLog(page) {
  const text = (await page.locator('#LOG').textContent()).trim();
  return text ? text.split(' | ') : [];
}

// The newest line of the showcase's event log.
export const firstLog = (page) => page.locator('#LOG .logline').first().textContent();

// One browser and one server (startServer's options) for all the tests of
// a file: started before them, stopped after them. The fields are set once
// the file's tests run.
export function browserAndServer(options) {
  const fixture = { browser: null, server: null };
  before(async () => {
    fixture.browser = await launchBrowser();
    fixture.server = await startServer(options);
  });
  after(async () => {
    await fixture.server?.stop();
    await fixture.browser?.close();
  });
  return fixture;
}

// Turns the showcase's pages with the footer's "next" arrow until the page
// region (its id, such as EDITPAGE) shows.
export async function turnToPage(page, region, { maxTurns = 30 } = {}) {
  for (let i = 0; i < maxTurns && !(await visible(page, region)); i++) {
    await tap(page.locator('#FOOTER img').last());
    await idle(page);
  }
  assert.ok(await visible(page, region), `${region} not reached`);
}

// The browser designer (tapkit-design serve FILE, with args after it) in a
// desktop-sized page: fn gets the page once the designer shows, and the page
// must log no errors.
export async function withDesigner(browser, file, fn, { args = [] } = {}) {
  const server = await startServer({ binary: designBinary(), leading: ['serve', file], args });
  const context = await browser.newContext({ viewport: { width: 1280, height: 960 } });
  try {
    const page = await context.newPage();
    const errors = collectConsoleErrors(page);
    await page.goto(server.url);
    await page.waitForFunction(() => window.tkDesigner && tkDesigner.state());
    await fn(page, server);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.stop();
  }
}

// What the designer shows, as its script holds it.
export const designerState = (page) => page.evaluate(() => tkDesigner.state());

// Sets an inspector row as a person does: picks from its list, or fills the
// field and leaves it; resolves once the designer has answered.
export async function editProperty(page, path, value) {
  const field = page.locator(`.tkd-inspector [data-path="${path}"]`);
  if (await field.evaluate((e) => e.tagName === 'SELECT')) {
    await field.selectOption(value);
  } else {
    await field.fill(value);
    await field.press('Enter');
  }
  await idle(page);
  return designerState(page);
}

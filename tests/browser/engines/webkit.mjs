// WebKitGTK: Debian's MiniBrowser driven by WebKitWebDriver over the W3C
// protocol, on an X display (xvfb-run gives one where there is none). It
// has no touch screen, so taps and drags are mouse presses; its window sets
// the viewport, and it is no narrower than the browser's own minimum.
//
// Classic WebDriver cannot run a script before the page's own, so every
// page load goes through a small proxy of ours that puts the error hook at
// the top of each HTML page; the proxy refuses every host but this one, so
// nothing leaves the machine.
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import http from 'node:http';
import net from 'node:net';
import { join } from 'node:path';
import { PHONE, executable, onPath } from '../harness.mjs';
import { HOOK_SOURCE } from './errorhook.mjs';
import { Phone } from './phone.mjs';
import { WebDriverSession } from './webdriver.mjs';

const LOOPBACK = new Set(['127.0.0.1', 'localhost', '[::1]']);

export function miniBrowserPath() {
  if (process.env.TAPKIT_MINIBROWSER) return process.env.TAPKIT_MINIBROWSER;
  // Debian keeps it beside the engine's helper processes, under the
  // architecture's library folder.
  for (const lib of ['/usr/lib', '/usr/libexec', '/usr/local/lib']) {
    let dirs = [];
    try {
      dirs = readdirSync(lib);
    } catch {
      continue;
    }
    for (const dir of ['', ...dirs]) {
      for (const api of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
        const path = join(lib, dir, api, 'MiniBrowser');
        if (executable(path)) return path;
      }
    }
  }
  throw new Error('MiniBrowser not found: install webkit2gtk-driver or set TAPKIT_MINIBROWSER');
}

function freePort() {
  return new Promise((done, fail) => {
    const s = net.createServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => done(port));
    });
  });
}

// An HTTP proxy for this machine's servers only, which adds the error hook
// to every HTML page it passes on.
async function startHookProxy() {
  const tag = `<script>${HOOK_SOURCE}</script>`;
  const server = http.createServer((req, res) => {
    let target;
    try {
      target = new URL(req.url);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (target.protocol !== 'http:' || !LOOPBACK.has(target.hostname)) {
      res.writeHead(502, { 'content-type': 'text/plain' }).end('no outside hosts in tests');
      return;
    }
    const headers = { ...req.headers };
    delete headers['proxy-connection'];
    // A page is rewritten whole, so it must come unencoded.
    delete headers['accept-encoding'];
    const upstream = http.request(target, { method: req.method, headers }, (answer) => {
      const type = String(answer.headers['content-type'] || '');
      if (!type.startsWith('text/html')) {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
        return;
      }
      const parts = [];
      answer.on('data', (d) => parts.push(d));
      answer.on('end', () => {
        const page = Buffer.concat(parts).toString('utf8');
        const head = /<head[^>]*>/i.exec(page);
        const at = head ? head.index + head[0].length : 0;
        const body = Buffer.from(page.slice(0, at) + tag + page.slice(at), 'utf8');
        const out = { ...answer.headers, 'content-length': String(body.length) };
        delete out['transfer-encoding'];
        res.writeHead(answer.statusCode, out);
        res.end(body);
      });
    });
    upstream.on('error', (e) => {
      if (!res.headersSent) res.writeHead(502, { 'content-type': 'text/plain' });
      res.end(String(e));
    });
    req.pipe(upstream);
  });
  // https goes through CONNECT, to an outside host by construction.
  server.on('connect', (req, socket) => socket.end('HTTP/1.1 403 Forbidden\r\n\r\n'));
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    port: server.address().port,
    close: () => new Promise((done) => {
      server.close(done);
      server.closeAllConnections();
    }),
  };
}

class WebKitPhone extends Phone {
  async start(driver, proxy, binary) {
    this.session = await WebDriverSession.create(driver, {
      'webkitgtk:browserOptions': {
        binary,
        args: ['--automation', `--user-agent=${PHONE.userAgent}`, `--proxy=http://127.0.0.1:${proxy.port}`],
      },
    });
    await this.session.setWindowRect(PHONE.viewport);
    return this;
  }

  goto(url) {
    return this.session.navigate(url);
  }

  evaluate(fn, arg) {
    return this.session.evaluate(String(fn), arg === undefined ? [] : [arg]);
  }

  async press(points, { kind, stepMs = 16 }) {
    const [first, ...rest] = points;
    if (!rest.length) {
      await this.session.pointer(kind, [{ type: 'pointerMove', ...first }, { type: 'pointerDown' }, { type: 'pointerUp' }]);
      return;
    }
    // One call a move: the pointer stays pressed between calls.
    await this.session.pointer(kind, [{ type: 'pointerMove', ...first }, { type: 'pointerDown' }]);
    for (const p of rest) {
      await new Promise((done) => setTimeout(done, stepMs));
      await this.session.pointer(kind, [{ type: 'pointerMove', ...p }]);
    }
    await this.session.pointer(kind, [{ type: 'pointerUp' }]);
  }

  keys(text) {
    return this.session.keys(text);
  }

  async screenshotTo(path) {
    await writeFile(path, await this.session.screenshot());
  }

  // The engine has no position of its own to give (no location service
  // under test), so the page's geolocation answers with this one.
  setGeolocation({ latitude, longitude }) {
    return this.evaluate(([lat, lng]) => {
      const position = () => ({
        coords: { latitude: lat, longitude: lng, accuracy: 10, altitude: null, altitudeAccuracy: null, heading: null, speed: null },
        timestamp: Date.now(),
      });
      const geolocation = {
        getCurrentPosition: (ok) => setTimeout(() => ok(position()), 10),
        watchPosition: (ok) => setTimeout(() => ok(position()), 10) && 1,
        clearWatch: () => {},
      };
      Object.defineProperty(navigator, 'geolocation', { configurable: true, get: () => geolocation });
    }, [latitude, longitude]);
  }

  close() {
    return this.session.close();
  }
}

export async function launch() {
  if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) {
    throw new Error('WebKitGTK needs a display: run the test under xvfb-run');
  }
  const driverPath = process.env.TAPKIT_WEBKIT_DRIVER || onPath(['WebKitWebDriver']);
  if (!driverPath) throw new Error('WebKitWebDriver not found: install webkit2gtk-driver or set TAPKIT_WEBKIT_DRIVER');
  const binary = miniBrowserPath();
  const proxy = await startHookProxy();
  let driver;
  try {
    driver = await startDriver(driverPath);
  } catch (e) {
    await proxy.close();
    throw e;
  }
  return {
    name: 'webkit',
    touch: false,
    async newPhone() {
      try {
        return await new WebKitPhone(this).start(driver.url, proxy, binary);
      } catch (e) {
        if (!e.notStarted) throw e;
        // The driver waits on a browser that hung while starting: a fresh
        // driver (and browser) once more.
        console.log('# webkit: the browser did not start within 30 s; once more with a fresh driver');
        await driver.stop();
        driver = await startDriver(driverPath);
        return new WebKitPhone(this).start(driver.url, proxy, binary);
      }
    },
    async close() {
      await driver.stop();
      await proxy.close();
    },
  };
}

// WebKitWebDriver on a free port, in its own process group: the browsers
// it starts go with it at the end, even one whose session a crash has
// already ended.
async function startDriver(driverPath) {
  const port = await freePort();
  const child = spawn(driverPath, [`--port=${port}`], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  const signalAll = (signal) => {
    try {
      process.kill(-child.pid, signal);
    } catch {
      // The group is gone already.
    }
  };
  let err = '';
  child.stderr.setEncoding('utf8').on('data', (d) => { err += d; });
  const exited = new Promise((done) => child.once('exit', done));
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i++) {
    try {
      const res = await fetch(`${url}/status`);
      if (res.ok) break;
    } catch {
      // Not listening yet.
    }
    if (child.exitCode !== null || i > 100) {
      signalAll('SIGKILL');
      child.stderr.destroy();
      throw new Error(`WebKitWebDriver did not start: ${err}`);
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  return {
    url,
    async stop() {
      signalAll('SIGTERM');
      const timer = setTimeout(() => signalAll('SIGKILL'), 5000);
      if (child.exitCode === null && child.signalCode === null) await exited;
      clearTimeout(timer);
      // A browser left over would hold the driver's output open.
      child.stderr.destroy();
    },
  };
}

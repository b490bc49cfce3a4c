// Firefox ESR over WebDriver BiDi (puppeteer-core, which downloads nothing:
// the browser is Debian's), headless, with touch events turned on so that
// its touch actions reach the page as a phone's would.
import puppeteer from 'puppeteer-core';
import { PHONE, onPath } from '../harness.mjs';
import { HOOK_SOURCE } from './errorhook.mjs';
import { PagePhone } from './phone.mjs';

const LOOPBACK = new Set(['127.0.0.1', 'localhost', '[::1]']);

// Firefox writes a failed load of an outside host as a console error too;
// no test browser reaches one, so those are no page errors.
function outsideLoad(text) {
  const m = /(?:source|from) “([^”]+)”/.exec(text);
  if (!m) return false;
  try {
    return !LOOPBACK.has(new URL(m[1]).hostname);
  } catch {
    return false;
  }
}

class FirefoxPhone extends PagePhone {
  async start(browser) {
    this.context = await browser.createBrowserContext();
    this.page = await this.context.newPage();
    this.page.on('pageerror', (e) => this.logged.push(String(e)));
    this.page.on('console', (msg) => {
      if (msg.type() === 'error' && !outsideLoad(msg.text())) this.logged.push(msg.text());
    });
    await this.page.evaluateOnNewDocument(HOOK_SOURCE);
    await this.page.setUserAgent(PHONE.userAgent);
    await this.page.setViewport({ ...PHONE.viewport, deviceScaleFactor: PHONE.deviceScaleFactor, isMobile: true, hasTouch: true });
    return this;
  }

  async touchAlong(points, stepMs) {
    if (points.length === 1) {
      await this.page.touchscreen.tap(points[0].x, points[0].y);
      return;
    }
    const finger = await this.page.touchscreen.touchStart(points[0].x, points[0].y);
    for (const p of points.slice(1)) {
      await new Promise((done) => setTimeout(done, stepMs));
      await finger.move(p.x, p.y);
    }
    await finger.end();
  }

  setGeolocation({ latitude, longitude }) {
    return this.page.setGeolocation({ latitude, longitude });
  }
}

export function firefoxPath() {
  const path = process.env.TAPKIT_FIREFOX || onPath(['firefox-esr', 'firefox']);
  if (!path) throw new Error('Firefox not found: install firefox-esr or set TAPKIT_FIREFOX');
  return path;
}

export async function launch() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxPath(),
    headless: true,
    extraPrefsFirefox: {
      // Touch events and their page-visible signs, as on a phone.
      'dom.w3c_touch_events.enabled': 1,
      'dom.w3c_touch_events.legacy_apis.enabled': true,
      'dom.maxtouchpoints.testing.value': 5,
      // Positions come from the test (emulation), allowed without a prompt.
      'geo.prompt.testing': true,
      'geo.prompt.testing.allow': true,
      'geo.provider.network.url': '',
      'geo.provider.use_geoclue': false,
      'geo.provider.use_gpsd': false,
      // Nothing leaves the machine: every host but this one goes to a
      // proxy that is not there.
      'network.proxy.type': 1,
      'network.proxy.http': '127.0.0.1',
      'network.proxy.http_port': 9,
      'network.proxy.ssl': '127.0.0.1',
      'network.proxy.ssl_port': 9,
      'network.proxy.no_proxies_on': 'localhost, 127.0.0.1, [::1]',
      'network.proxy.allow_hijacking_localhost': false,
    },
  });
  return {
    name: 'firefox',
    touch: true,
    newPhone() {
      return new FirefoxPhone(this).start(browser);
    },
    close: () => browser.close(),
  };
}

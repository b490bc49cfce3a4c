// Chromium through playwright-core: the phone of the other browser tests
// (touch screen, iPhone user agent), its touches sent over DevTools.
import { PHONE, collectConsoleErrors, launchBrowser } from '../harness.mjs';
import { HOOK_SOURCE } from './errorhook.mjs';
import { PagePhone } from './phone.mjs';

class ChromiumPhone extends PagePhone {
  async start(browser) {
    this.context = await browser.newContext(PHONE);
    await this.context.addInitScript({ content: HOOK_SOURCE });
    this.page = await this.context.newPage();
    this.logged = collectConsoleErrors(this.page);
    this.cdp = await this.context.newCDPSession(this.page);
    return this;
  }

  async touchAlong(points, stepMs) {
    if (points.length === 1) {
      await this.page.touchscreen.tap(points[0].x, points[0].y);
      return;
    }
    // Each event carries its own time stamp, stepMs after the one before,
    // so a script that times the gesture by its events sees the same
    // gesture however busy the machine is.
    const at = ({ x, y }) => [{ x, y, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
    const base = Date.now() / 1000;
    const send = (type, i, touchPoints) =>
      this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints, timestamp: base + (i * (stepMs || 30)) / 1000 });
    await send('touchStart', 0, at(points[0]));
    for (let i = 1; i < points.length; i++) {
      if (stepMs > 0) await new Promise((done) => setTimeout(done, stepMs));
      await send('touchMove', i, at(points[i]));
    }
    await send('touchEnd', points.length - 1, []);
  }

  async setGeolocation({ latitude, longitude }) {
    await this.context.grantPermissions(['geolocation']);
    await this.context.setGeolocation({ latitude, longitude });
  }
}

export async function launch() {
  const browser = await launchBrowser();
  return {
    name: 'chromium',
    touch: true,
    newPhone() {
      return new ChromiumPhone(this).start(browser);
    },
    close: () => browser.close(),
  };
}

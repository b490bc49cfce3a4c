// What a test does with a phone, the same in every engine: open a page, tap,
// drag, type, wait for the page to settle, read text, take a screenshot.
// Each engine's phone supplies a handful of primitives (go to a URL, run a
// function in the page, press at points, type keys, write a screenshot);
// everything else is built here from them once.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { artifactsDir } from '../harness.mjs';
import { KEY, readNoted } from './errorhook.mjs';

export class Phone {
  constructor(engine) {
    this.engine = engine;
    // Errors the engine itself reports (its log), beside the page's hook.
    this.logged = [];
  }

  // Whether taps and drags go as touches; without touch they are mouse
  // presses, as a desktop browser gets them.
  get touch() {
    return this.engine.touch;
  }

  async open(url) {
    await this.goto(url);
    await this.settle();
  }

  // Where a finger lands on the element: its middle, which must show the
  // element itself (or something inside it), as it does for a person.
  async pointOf(selector) {
    const at = await this.evaluate((sel) => {
      const el = document.querySelector(sel);
      if (!el) return { error: 'no such element' };
      const r = el.getBoundingClientRect();
      if (!r.width || !r.height) return { error: 'it has no size' };
      const x = r.left + r.width / 2;
      const y = r.top + r.height / 2;
      if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return { error: `its middle (${x}, ${y}) is off the screen` };
      const hit = document.elementFromPoint(x, y);
      if (!hit || (hit !== el && !el.contains(hit))) {
        return { error: `it is covered by ${hit ? hit.outerHTML.slice(0, 120) : 'nothing'}` };
      }
      return { x, y };
    }, selector);
    if (at.error) throw new Error(`cannot tap ${selector}: ${at.error}`);
    return at;
  }

  // A tap on the element a selector names, or at a point {x, y}. With
  // navigates, it waits for the page the tap loads (a submit) to be there.
  async tap(target, { navigates = false } = {}) {
    const { x, y } = typeof target === 'string' ? await this.pointOf(target) : target;
    const mark = navigates ? await this.evaluate(() => (window.__tapkitPageMark = String(Math.random()))) : null;
    await this.press([{ x, y }], { kind: this.touch ? 'touch' : 'mouse' });
    if (!navigates) return;
    const until = Date.now() + 15000;
    for (;;) {
      try {
        // Script runs in whichever document is there; the old one is gone
        // once the mark is.
        const now = await this.evaluate(() => [window.__tapkitPageMark || null, document.readyState]);
        if (now[0] !== mark && now[1] === 'complete') return;
      } catch {
        // The document went away under the script: the next one comes.
      }
      if (Date.now() > until) throw new Error('the tap loaded no new page');
      await new Promise((done) => setTimeout(done, 50));
    }
  }

  // A drag along points ([{x, y}, ...], viewport coordinates), each move
  // awaited stepMs apart since page scripts time gestures by the clock. A
  // finger stays on the screen: points beyond its edges stop at them.
  async drag(points, { stepMs = 16 } = {}) {
    if (points.length < 2) throw new Error('a drag needs at least two points');
    const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
    const inside = points.map(({ x, y }) => ({ x: Math.min(Math.max(x, 0), w - 1), y: Math.min(Math.max(y, 0), h - 1) }));
    await this.press(inside, { kind: this.touch ? 'touch' : 'mouse', stepMs });
  }

  // Taps the field, then types text into it key by key.
  async type(selector, text) {
    await this.tap(selector);
    await this.keys(text);
  }

  // Waits until no request of the page is in flight or queued and no
  // animation or transition is running, twice in a row around a frame, so
  // that what a response's scripts start has finished too.
  async settle({ timeoutMs = 5000 } = {}) {
    await this.evaluate(async (limit) => {
      const until = Date.now() + limit;
      const frame = () => new Promise((done) => {
        requestAnimationFrame(() => done());
        setTimeout(done, 100);
      });
      const running = () => (document.getAnimations ? document.getAnimations() : []).filter((a) => {
        if (a.playState !== 'running') return false;
        const end = a.effect && a.effect.getComputedTiming ? a.effect.getComputedTiming().endTime : Infinity;
        return Number.isFinite(end);
      });
      for (;;) {
        if (window.IW && IW.idle) await IW.idle();
        await frame();
        await frame();
        const busy = running();
        if (!busy.length) return;
        if (Date.now() > until) return;
        await Promise.race([
          Promise.all(busy.map((a) => a.finished.catch(() => {}))),
          new Promise((done) => setTimeout(done, 200)),
        ]);
      }
    }, timeoutMs);
  }

  // The element's text, trimmed; null when there is no such element.
  text(selector) {
    return this.evaluate((sel) => {
      const el = document.querySelector(sel);
      return el ? el.textContent.trim() : null;
    }, selector);
  }

  // The element's box in viewport coordinates.
  async box(selector) {
    const box = await this.evaluate((sel) => {
      const el = document.querySelector(sel);
      if (!el) return null;
      const r = el.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    }, selector);
    if (!box) throw new Error(`no element ${selector}`);
    return box;
  }

  // Polls fn(arg) in the page until it returns something truthy.
  async waitFor(fn, arg, { timeoutMs = 10000, what = String(fn) } = {}) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
      await new Promise((done) => setTimeout(done, 50));
    }
  }

  // A picture of the page, kept under the build's artifacts, one folder an engine.
  async screenshot(name) {
    const dir = join(artifactsDir(), this.engine.name);
    mkdirSync(dir, { recursive: true });
    const path = join(dir, `${name}.png`);
    await this.screenshotTo(path);
    return path;
  }

  // Every script error of this phone so far: what its pages' hook noted
  // (kept across page loads in the tab) and what the engine logged.
  async errors() {
    let noted = [];
    try {
      noted = await this.evaluate(readNoted, KEY);
    } catch (e) {
      noted = [`could not read the page's errors: ${e.message}`];
    }
    return [...noted, ...this.logged];
  }
}

// A phone over a page object of the shape playwright's and puppeteer's
// share (goto, evaluate, mouse, keyboard, screenshot, its own context);
// the engine's class adds its touches as touchAlong(points, stepMs).
export class PagePhone extends Phone {
  goto(url) {
    return this.page.goto(url);
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  async press(points, { kind, stepMs = 16 }) {
    if (kind === 'touch') {
      await this.touchAlong(points, stepMs);
      return;
    }
    const m = this.page.mouse;
    await m.move(points[0].x, points[0].y);
    await m.down();
    for (const p of points.slice(1)) {
      await new Promise((done) => setTimeout(done, stepMs));
      await m.move(p.x, p.y);
    }
    await m.up();
  }

  keys(text) {
    return this.page.keyboard.type(text);
  }

  screenshotTo(path) {
    return this.page.screenshot({ path, fullPage: true });
  }

  close() {
    return this.context.close();
  }
}

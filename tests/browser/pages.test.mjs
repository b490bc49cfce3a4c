// The page flip and the page transition in a real browser, on the test
// server's "pageflip", "transition" and "transition-drop" forms. Faces and
// pages are plain colored regions, and what shows is read from the pixels:
// a face that is only turned away or moved aside but still painted would
// fail as surely as one that never moved.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  firstLog, launchBrowser, recordEvents, showcaseBinary, startServer, tap, turnToPage, withPhone,
} from './harness.mjs';

let browser;
const servers = {};
before(async () => {
  browser = await launchBrowser();
  for (const form of ['pageflip', 'transition', 'transition-drop', 'transition-late', 'transition-drop-late',
    'pageflip-bars', 'transition-bars']) {
    servers[form] = await startServer({ form });
  }
  servers.showcase = await startServer({ binary: showcaseBinary() });
});
after(async () => {
  for (const s of Object.values(servers)) await s.stop();
  await browser?.close();
});

// Resolves once no CSS transition runs in the page.
const settled = (page) => page.waitForFunction(() => document.getAnimations().length === 0);

// Resizes the window and resolves once the page has heard of it (the
// window's width changes a frame before its resize event, whose handlers
// move the waiting pages) and the moves have ended.
async function resizeTo(page, width, height) {
  await page.evaluate(() => {
    window.resized = new Promise((done) => { window.addEventListener('resize', done, { once: true }); });
  });
  await page.setViewportSize({ width, height });
  await page.evaluate(() => window.resized);
  await settled(page);
}

// The share of red, green and blue pixels inside the element's box.
async function colors(page, selector) {
  const box = await page.locator(selector).boundingBox();
  const png = await page.screenshot({ clip: box, scale: 'css' });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const n = { red: 0, green: 0, blue: 0 };
    for (let i = 0; i < d.length; i += 4) {
      const [r, gr, bl] = [d[i], d[i + 1], d[i + 2]];
      if (r > 200 && gr < 60 && bl < 60) n.red++;
      else if (gr > 200 && r < 60 && bl < 60) n.green++;
      else if (bl > 200 && r < 60 && gr < 60) n.blue++;
    }
    const all = d.length / 4;
    return { red: n.red / all, green: n.green / all, blue: n.blue / all };
  }, png.toString('base64'));
}

// Most of the box in one color and none of the others.
async function shows(page, selector, color) {
  const c = await colors(page, selector);
  assert.ok(c[color] > 0.8, `${selector} should show ${color}: ${JSON.stringify(c)}`);
  for (const other of Object.keys(c)) if (other !== color) assert.equal(c[other], 0, `${selector}: ${JSON.stringify(c)}`);
}

// Hides the element hide names (by a tap on the button of that id, or, for
// an element id, in the page), and gives the computed visibility of each
// face 50 ms after the element's own changed.
async function facesAfterHiding(page, hide, faces) {
  await page.evaluate(([h, ids]) => {
    window.facesSeen = new Promise((done) => {
      new MutationObserver((_, observer) => {
        observer.disconnect();
        setTimeout(() => done(ids.map((id) => getComputedStyle(document.getElementById(id)).visibility)), 50);
      }).observe(document.getElementById(h.element), { attributes: true, attributeFilter: ['style'] });
    });
  }, [hide, faces]);
  if (hide.button) await tap(page.locator(`#${hide.button}`));
  else await page.evaluate((id) => { document.getElementById(id).style.visibility = 'hidden'; }, hide.element);
  return page.evaluate(() => window.facesSeen);
}

describe('page flip', () => {
  for (const kind of ['Slide', 'Drop', 'Flip', 'Swing', 'Turn']) {
    test(`${kind.toLowerCase()}: a tap shows the back face and hides the front, another tap turns it back`,
      () => withPhone(browser, servers.pageflip.url, async ({ page }) => {
        const K = kind.toUpperCase();
        const holder = `#HOLDER${K}`;
        await page.waitForFunction((k) => document.getElementById(`FLIP${k}front`).contains(document.getElementById(`FRONT${k}`)), K);
        await shows(page, holder, 'red');

        const sent = recordEvents(page);
        await tap(page.locator(`#TOBACK${K}`));
        await page.waitForFunction((k) => document.getElementById(`FLIP${k}front`).className === 'face front flip', K);
        await settled(page);
        await shows(page, holder, 'blue');

        await tap(page.locator(`#TOFRONT${K}`));
        await page.waitForFunction((k) => document.getElementById(`FLIP${k}front`).className === 'face front', K);
        await settled(page);
        await shows(page, holder, 'red');

        // Only the slide asks the server, whose handler queues the switch;
        // the others switch by the developer's line alone.
        const callbacks = sent.map((r) => r.params.IW_CallBack);
        assert.deepEqual(callbacks, kind === 'Slide' ? ['TOBACKSLIDE.DoOnAsyncButtonClick', 'TOFRONTSLIDE.DoOnAsyncButtonClick'] : []);
      }));
  }

  test('no face shows 50 ms after its page was hidden, for any animation', () => withPhone(browser, servers.pageflip.url, async ({ page }) => {
    await page.waitForFunction(() => document.getElementById('FLIPTURNfront').contains(document.getElementById('FRONTTURN')));
    await settled(page);
    const faces = ['SLIDE', 'DROP', 'FLIP', 'SWING', 'TURN'].flatMap((k) => [`FLIP${k}front`, `FLIP${k}back`]);
    const seen = await facesAfterHiding(page, { button: 'HIDEALL', element: 'HOLDERSLIDE' }, faces);
    assert.deepEqual(seen, faces.map(() => 'hidden'));
  }));
});

describe('page transition', () => {
  const pages = '#PAGES';
  const active = (page) => page.evaluate(() => activeRegion);
  async function step(page, button, expected) {
    await tap(page.locator(`#HEADER${button}`));
    await page.evaluate(() => IW.idle());
    await settled(page);
    assert.equal(await active(page), expected);
  }

  test('next and previous step through the three pages and do nothing at the ends',
    () => withPhone(browser, servers.transition.url, async ({ page }) => {
      await page.waitForFunction(() => document.getElementById('PAGEScard2').contains(document.getElementById('PAGE2')));
      await shows(page, pages, 'red');
      await step(page, 'Right', 1);
      await shows(page, pages, 'green');
      await step(page, 'Right', 2);
      await shows(page, pages, 'blue');
      await step(page, 'Right', 2);
      await shows(page, pages, 'blue');
      await step(page, 'Left', 1);
      await shows(page, pages, 'green');
      await step(page, 'Left', 0);
      await step(page, 'Left', 0);
      await shows(page, pages, 'red');
    }));

  test('a page that listens for transitionend itself still steps, one page a step',
    () => withPhone(browser, servers.transition.url, async ({ page }) => {
      await page.waitForFunction(() => document.getElementById('PAGEScard2').contains(document.getElementById('PAGE2')));
      await page.evaluate(() => {
        window.ends = 0;
        document.addEventListener('transitionend', () => { window.ends++; });
      });
      await step(page, 'Right', 1);
      await shows(page, pages, 'green');
      await step(page, 'Right', 2);
      await shows(page, pages, 'blue');
      assert.ok(await page.evaluate(() => window.ends) > 0);
      await step(page, 'Left', 1);
      await shows(page, pages, 'green');
    }));

  test('no card shows 50 ms after the transition was hidden', () => withPhone(browser, servers.transition.url, async ({ page }) => {
    await page.waitForFunction(() => document.getElementById('PAGEScard2').contains(document.getElementById('PAGE2')));
    await step(page, 'Right', 1);
    const cards = ['PAGEScard0', 'PAGEScard1', 'PAGEScard2'];
    assert.deepEqual(await facesAfterHiding(page, { element: 'PAGES' }, cards), ['hidden', 'hidden', 'hidden']);
  }));

  // Where each card's box lies against the window after a resize.
  const outside = (page) => page.evaluate(() => [0, 1, 2].map((i) => {
    const r = document.getElementById(`PAGEScard${i}`).getBoundingClientRect();
    return r.left >= innerWidth || r.right <= 0 || r.top >= innerHeight || r.bottom <= 0;
  }));
  // The side of the window each card waits on, or 'in' for one over it.
  const sides = (page) => page.evaluate(() => [0, 1, 2].map((i) => {
    const r = document.getElementById(`PAGEScard${i}`).getBoundingClientRect();
    if (r.right <= 0) return 'left';
    if (r.left >= innerWidth) return 'right';
    if (r.bottom <= 0) return 'above';
    return 'in';
  }));

  test('a slide shown from the last page takes every earlier page back from the left, also after a resize',
    () => withPhone(browser, servers['transition-late'].url, async ({ page }) => {
      await page.waitForFunction(() => document.getElementById('PAGEScard2').contains(document.getElementById('PAGE2')));
      await settled(page);
      assert.deepEqual(await sides(page), ['left', 'left', 'in']);
      await shows(page, pages, 'blue');
      await resizeTo(page, 700, 900);
      assert.deepEqual(await sides(page), ['left', 'left', 'in']);
      await step(page, 'Left', 1);
      assert.deepEqual(await sides(page), ['left', 'in', 'right']);
      await shows(page, pages, 'green');
      await step(page, 'Left', 0);
      assert.deepEqual(await sides(page), ['in', 'right', 'right']);
      await shows(page, pages, 'red');
    }));

  test('a drop shown from the last page lifts each page off the one before',
    () => withPhone(browser, servers['transition-drop-late'].url, async ({ page }) => {
      await page.waitForFunction(() => document.getElementById('PAGEScard2').contains(document.getElementById('PAGE2')));
      await shows(page, pages, 'blue');
      await step(page, 'Left', 1);
      assert.deepEqual((await sides(page)).slice(1), ['in', 'above']);
      await shows(page, pages, 'green');
      await step(page, 'Left', 0);
      await shows(page, pages, 'red');
      await step(page, 'Right', 1);
      await shows(page, pages, 'green');
    }));

  for (const form of ['transition', 'transition-drop']) {
    test(`${form}: a resize keeps the waiting pages out of view, and the next step still brings one in`,
      () => withPhone(browser, servers[form].url, async ({ page }) => {
        await page.waitForFunction(() => document.getElementById('PAGEScard2').contains(document.getElementById('PAGE2')));
        await resizeTo(page, 700, 900);
        assert.deepEqual(await outside(page), [false, true, true]);
        await shows(page, pages, 'red');
        await step(page, 'Right', 1);
        await shows(page, pages, 'green');
        assert.deepEqual(await outside(page), form === 'transition' ? [true, false, true] : [false, false, true]);
      }));
  }
});

// Faces between a header and a footer, the back one holding a scroll
// region with a green block: each region fills its face, and a face turned
// away shows nothing of its content through the one in front.
describe('turning faces between bars', () => {
  const cases = [
    { form: 'pageflip-bars', box: '#FACES', faces: ['FACESfront', 'FACESback'] },
    { form: 'transition-bars', box: '#PAGES', faces: ['PAGEScard0', 'PAGEScard1'] },
  ];
  for (const { form, box, faces } of cases) {
    test(`${form}: the regions fill their faces, and only the face in front shows`,
      () => withPhone(browser, servers[form].url, async ({ page }) => {
        await page.waitForFunction((f) => document.getElementById(f).contains(document.getElementById('BACKFACE')), faces[1]);
        await settled(page);
        const fit = await page.evaluate((ids) => ids.map((id) => {
          const face = document.getElementById(id).getBoundingClientRect();
          const region = document.getElementById(id).firstElementChild.getBoundingClientRect();
          return [region.width - face.width, region.height - face.height];
        }), faces);
        assert.deepEqual(fit, [[0, 0], [0, 0]]);
        await shows(page, box, 'red');

        await tap(page.locator('#HEADERRight'));
        await page.evaluate(() => IW.idle());
        await page.waitForFunction((f) => /flip/.test(document.getElementById(f).className), faces[0]);
        await settled(page);
        const back = await colors(page, box);
        assert.equal(back.red, 0, JSON.stringify(back));
        assert.ok(back.blue > 0.5 && back.green > 0.02, JSON.stringify(back));

        await tap(page.locator('#HEADERLeft'));
        await page.evaluate(() => IW.idle());
        await page.waitForFunction((f) => !/flip/.test(document.getElementById(f).className), faces[0]);
        await settled(page);
        await shows(page, box, 'red');
      }));
  }
});

describe('showcase', () => {
  test('the page flip turns over in the page, back by the server, and takes another animation',
    () => withPhone(browser, servers.showcase.url, async ({ page }) => {
      await turnToPage(page, 'PAGEFLIPPAGE');
      const face = () => page.evaluate(() => document.getElementById('SHOWCASEFLIPfront').className);
      await tap(page.locator('#FLIPOVER'));
      await page.evaluate(() => IW.idle());
      await settled(page);
      assert.equal(await face(), 'face front flip');
      assert.equal(await page.locator('#FLIPBACKTITLE').isVisible(), true);
      await tap(page.locator('#FLIPASKFRONT'));
      await page.evaluate(() => IW.idle());
      await settled(page);
      assert.equal(await face(), 'face front');
      assert.equal(await firstLog(page), 'ShowcaseFlip: the server turned to the front');

      await Promise.all([page.waitForNavigation(), tap(page.locator('#FLIPTURNKIND'))]);
      assert.equal(await page.locator('#FLIPKIND').textContent(), 'Animation: Turn');
      await tap(page.locator('#FLIPOVER'));
      await settled(page);
      assert.equal(await face(), 'face front flip');
    }));

  test('the transition steps through its three pages by the server',
    () => withPhone(browser, servers.showcase.url, async ({ page }) => {
      await turnToPage(page, 'TRANSITIONPAGE');
      for (const [button, expected] of [['TRANSITIONNEXT1', 1], ['TRANSITIONNEXT2', 2], ['TRANSITIONPREVIOUS3', 1]]) {
        await tap(page.locator(`#${button}`));
        await page.evaluate(() => IW.idle());
        await settled(page);
        assert.equal(await page.evaluate(() => activeRegion), expected);
      }
      assert.equal(await page.locator('#TRANSITIONTITLE2').isVisible(), true);
    }));
});

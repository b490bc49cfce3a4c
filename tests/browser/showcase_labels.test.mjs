// The showcase's link-label and geolocation pages as a person uses them on a
// phone: links a finger reaches and a button that moves them elsewhere; a
// button that asks where the phone is and shows it, with the maps service
// unreachable or stood in for by a route (nothing leaves the machine).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  PHONE, browserAndServer, collectConsoleErrors, firstLog, idle, screenshot, showcaseBinary, tap, turnToPage,
  visible,
} from './harness.mjs';

const SYDNEY = { latitude: -33.8568, longitude: 151.2153 };

const fixture = browserAndServer({ binary: showcaseBinary() });

// A phone at SYDNEY (when permitted); maps answers the maps script's
// requests: a script text, or null for a service that cannot be reached.
async function withPhone(fn, { permitted = true, maps = null } = {}) {
  const context = await fixture.browser.newContext({
    ...PHONE, geolocation: SYDNEY, permissions: permitted ? ['geolocation'] : [],
  });
  await context.route((url) => url.pathname.startsWith('/maps/api/js'), (route) => (maps === null
    ? route.abort('internetdisconnected')
    : route.fulfill({ contentType: 'application/javascript', body: maps })));
  const page = await context.newPage();
  const errors = collectConsoleErrors(page);
  try {
    await page.goto(fixture.server.url);
    await fn({ page, context });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

const href = (page, id) => page.locator(`#${id}`).getAttribute('href');

describe('link labels page', () => {
  test('shows four links a tap reaches, and moving the shop rewrites them', () => withPhone(async ({ page }) => {
    await turnToPage(page, 'LABELSPAGE');
    assert.equal(await href(page, 'SHOPPHONE'), 'tel:+49 30 555 0100');
    assert.equal(await href(page, 'SHOPSMS'), 'sms:+49 151 555 0199');
    assert.equal(await href(page, 'SHOPMAIL'),
      'mailto:shop@example.com?subject=Opening%20hours&body=Hello,%0Awhen%20are%20you%20open%20on%20Sunday%3F%0A');
    assert.equal(await href(page, 'SHOPROUTE'),
      'https://maps.google.com/maps?saddr=Alexanderplatz%201,%20Berlin&daddr=Berlin%20Hauptbahnhof');
    // The element a finger lands on in the middle of each row is its link.
    for (const id of ['SHOPPHONE', 'SHOPSMS', 'SHOPMAIL', 'SHOPROUTE']) {
      const hit = await page.locator(`#${id}`).evaluate((a) => {
        const r = a.getBoundingClientRect();
        return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2).closest('a')?.id;
      });
      assert.equal(hit, id);
    }
    await screenshot(page, 'showcase-labels');

    await tap(page.getByText('Move the shop to Hamburg'));
    await idle(page);
    assert.equal(await href(page, 'SHOPPHONE'), 'tel:+49 40 555 0100');
    assert.equal((await page.locator('#SHOPPHONE').textContent()).trim(), 'Call the shop in Hamburg');
    assert.equal(await href(page, 'SHOPROUTE'),
      'https://maps.google.com/maps?saddr=Jungfernstieg%201,%20Hamburg&daddr=Hamburg%20Hauptbahnhof');
    assert.equal(await firstLog(page), 'MoveShop: the shop is in Hamburg now');
  }));
});

// A geocoder that answers every lookup with address.
const standIn = (address) => `window.google = { maps: {
  GeocoderStatus: { OK: 'OK' },
  LatLng: function (lat, lng) {},
  Geocoder: function () {
    this.geocode = function (request, callback) {
      setTimeout(function () { callback([{ formatted_address: ${JSON.stringify(address)} }], 'OK'); }, 10);
    };
  },
} };`;

async function whereAmI(page) {
  const before = await firstLog(page);
  await tap(page.getByText('Where am I?'));
  await page.waitForFunction((b) => {
    const line = document.querySelector('#LOG .logline').textContent;
    return line !== b && line.startsWith('Finder: ');
  }, before);
  return page.evaluate(() => ({
    status: document.getElementById('GEOSTATUS')?.textContent,
    address: document.getElementById('GEOADDRESS')?.textContent,
    coordinates: document.getElementById('GEOCOORDINATES')?.textContent,
    map: getComputedStyle(document.getElementById('ONTHEMAP')).visibility === 'visible'
      ? document.getElementById('ONTHEMAP').getAttribute('href') : null,
  }));
}

describe('geolocation page', () => {
  test('works with the maps service unreachable: the coordinates arrive', () => withPhone(async ({ page }) => {
    await turnToPage(page, 'GEOLOCATIONPAGE');
    assert.equal(await visible(page, 'ONTHEMAP'), false);
    assert.deepEqual(await whereAmI(page), {
      status: 'Here you are:',
      address: 'Address not found: ERROR',
      coordinates: '-33.8568, 151.2153',
      map: 'https://maps.google.com/maps?q=-33.8568, 151.2153',
    });
    await screenshot(page, 'showcase-geolocation');
  }));

  test('shows the address as text, and an error keeps the last position', () => withPhone(async ({ page, context }) => {
    await turnToPage(page, 'GEOLOCATIONPAGE');
    assert.deepEqual(await whereAmI(page), {
      status: 'Here you are:',
      address: 'Bennelong Point <Sydney> & more',
      coordinates: '-33.8568, 151.2153',
      map: 'https://maps.google.com/maps?q=-33.8568, 151.2153',
    });
    await context.clearPermissions();
    assert.deepEqual(await whereAmI(page), {
      status: 'Location error (not allowed)',
      address: 'Bennelong Point <Sydney> & more',
      coordinates: '-33.8568, 151.2153',
      map: 'https://maps.google.com/maps?q=-33.8568, 151.2153',
    });
  }, { maps: standIn('Bennelong Point <Sydney> & more') }));
});

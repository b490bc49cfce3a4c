// The geolocation component in a real browser, on the test server's
// "geolocation" form: the browser's position is set by the test, and a
// route stands in for the maps service, so nothing leaves the machine. A
// tap on the button calls the server, whose handler asks for the location;
// the result comes back in the component's own asynchronous event.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { PHONE, collectConsoleErrors, launchBrowser, recordEvents, startServer, tap } from './harness.mjs';

const HOST = 'maps.stand-in.test';
const BERLIN = { latitude: 52.520008, longitude: 13.404954 };

let browser;
let server;
before(async () => {
  browser = await launchBrowser();
  // The server names the stand-in's host in the page.
  process.env.TAPKIT_MAPS_SCRIPT_HOST = HOST;
  server = await startServer({ form: 'geolocation' });
});
after(async () => {
  await server?.stop();
  await browser?.close();
});

// A maps script whose geocoder answers `status` with `address`, the way
// the real one does: later, through the callback.
const standIn = (status, address) => `
window.google = { maps: {
  GeocoderStatus: { OK: 'OK' },
  LatLng: function (lat, lng) { this.lat = function () { return lat; }; this.lng = function () { return lng; }; },
  Geocoder: function () {
    this.geocode = function (request, callback) {
      window.geocoded = [request.latLng.lat(), request.latLng.lng()];
      setTimeout(function () {
        callback(${JSON.stringify(status)} === 'OK' ? [{ formatted_address: ${JSON.stringify(address)} }] : null,
                 ${JSON.stringify(status)});
      }, 10);
    };
  },
} };`;

// A phone whose browser knows BERLIN (or not, when permitted is false) and
// whose maps service is the stand-in, or unreachable with maps 'down'.
async function withPhone(fn, { permitted = true, maps = standIn('OK', 'Pariser Platz 1, 10117 Berlin') } = {}) {
  const context = await browser.newContext({
    ...PHONE,
    geolocation: BERLIN,
    permissions: permitted ? ['geolocation'] : [],
  });
  const scripts = [];
  await context.route(`https://${HOST}/**`, (route) => {
    scripts.push(route.request().url());
    return maps === 'down'
      ? route.abort('connectionrefused')
      : route.fulfill({ contentType: 'application/javascript', body: maps });
  });
  const page = await context.newPage();
  const errors = collectConsoleErrors(page);
  try {
    await page.goto(server.url);
    await fn({ page, context, scripts });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

const log = async (page) => {
  const text = (await page.locator('#LOG').textContent()).trim();
  return text ? text.split(' | ') : [];
};

// Taps the button and waits for the entries the query adds.
async function locate(page) {
  const before = (await log(page)).length;
  await tap(page.locator('#LOCATE'));
  await page.waitForFunction((n) => document.getElementById('LOG').textContent.split(' | ').length >= n + 2, before);
  return (await log(page)).slice(before);
}

describe('geolocation', () => {
  test('a query started by an async handler ends in the event with address and coordinates', () =>
    withPhone(async ({ page, scripts }) => {
      const sent = recordEvents(page);
      // Nothing goes to the maps service before a query.
      await page.waitForLoadState('networkidle');
      assert.deepEqual(scripts, []);
      assert.deepEqual(await locate(page), [
        'asked',
        'retrieved |locPariser Platz 1, 10117 Berlin|lat52.520008|lon13.404954' +
          ' => Pariser Platz 1, 10117 Berlin; 52.520008; 13.404954',
      ]);
      assert.deepEqual(await page.evaluate(() => window.geocoded), [BERLIN.latitude, BERLIN.longitude]);
      const event = sent.find((s) => s.params.IW_CallBack === 'GEO.DoOnAsyncLocationRetrieved');
      assert.equal(event.params.IW_Event, 'onLocationRetrieved');
      assert.equal(event.params.GEO, '|locPariser Platz 1, 10117 Berlin|lat52.520008|lon13.404954');
      // The first query loaded the maps script, over https from the host
      // setting; the next one uses it as loaded.
      assert.deepEqual(scripts, [`https://${HOST}/maps/api/js?sensor=false`]);
      assert.equal((await locate(page)).length, 2);
      assert.equal(scripts.length, 1);
      assert.equal(sent.filter((s) => s.params.IW_CallBack === 'GEO.DoOnAsyncLocationRetrieved').length, 2);
    }));

  test('a refused permission delivers the error and keeps the previous values', () =>
    withPhone(async ({ page, context }) => {
      await locate(page);
      await context.clearPermissions();
      assert.deepEqual(await locate(page), [
        'asked',
        'retrieved Location error (not allowed) => Pariser Platz 1, 10117 Berlin; 52.520008; 13.404954',
      ]);
    }));

  test('refused from the start: the event still fires, with nothing found yet', () =>
    withPhone(async ({ page }) => {
      assert.deepEqual(await locate(page), ['asked', 'retrieved Location error (not allowed) => ; 0; 0']);
    }, { permitted: false }));

  test('without an address the coordinates still arrive, once a query', async () => {
    for (const [maps, address] of [
      [standIn('ZERO_RESULTS'), 'Address not found: ZERO_RESULTS'],
      ['down', 'Address not found: ERROR'],
    ]) {
      await withPhone(async ({ page, scripts }) => {
        for (let query = 1; query <= 2; query++) {
          assert.deepEqual(await locate(page), [
            'asked', `retrieved |loc${address}|lat52.520008|lon13.404954 => ${address}; 52.520008; 13.404954`,
          ]);
        }
        await page.evaluate(() => IW.idle());
        assert.equal((await log(page)).length, 4);
        // A script that did not load is asked for again by the next query.
        assert.equal(scripts.length, maps === 'down' ? 2 : 1);
      }, { maps });
    }
  });
});

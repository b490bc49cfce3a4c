// The phone, SMS, e-mail and location labels in a real browser, on the test
// server's "labels" form: each is a link a finger can reach, carrying its
// address and showing its text; an asynchronous update rewrites both.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { browserAndServer, tap, withPhone as runOnPhone } from './harness.mjs';

const fixture = browserAndServer({ form: 'labels' });

const withPhone = (fn) => runOnPhone(fixture.browser, fixture.server.url, fn);

// What each link shows and where it points, as the page has it.
const links = (page) => page.evaluate(() => Object.fromEntries(
  ['PHONE', 'SMS', 'MAIL', 'WHERE'].map((id) => {
    const a = document.getElementById(id);
    return [id, { tag: a.tagName, text: a.textContent.trim(), html: a.innerHTML.trim(), href: a.getAttribute('href') }];
  })));

// The fields of a mailto link as a mail client reads them: the address,
// then each query field, split at "&" and "=", percent-decoded.
function mailFields(href) {
  const [address, query = ''] = href.slice('mailto:'.length).split(/\?(.*)/s);
  const fields = { to: decodeURIComponent(address) };
  for (const pair of query.split('&').filter(Boolean)) {
    const at = pair.indexOf('=');
    fields[decodeURIComponent(pair.slice(0, at))] = decodeURIComponent(pair.slice(at + 1));
  }
  return fields;
}

// Taps a link and answers which address the tap would have opened; the
// page stays put (the dialler and the others are not there to open).
async function tapLink(page, id) {
  await page.evaluate(() => {
    window.opened = null;
    document.addEventListener('click', (e) => {
      const a = e.target.closest('a');
      if (a) window.opened = a.href;
      e.preventDefault();
    }, { once: true });
  });
  await tap(page.locator(`#${id}`));
  await page.waitForFunction(() => window.opened !== null);
  return page.evaluate(() => window.opened);
}

describe('link labels', () => {
  test('each link carries its address and shows its text', () => withPhone(async ({ page }) => {
    assert.deepEqual(await links(page), {
      PHONE: { tag: 'A', text: 'Call us', html: 'Call <b>us</b>', href: 'tel:+1 555 0100' },
      SMS: { tag: 'A', text: '+1 555 0199', html: '+1 555 0199', href: 'sms:+1 555 0199' },
      MAIL: {
        tag: 'A', text: 'Email', html: 'Email',
        href: 'mailto:team@example.com?cc=boss@example.com&subject=Q%26A:%20%231%3F&body=Hello,%0Asee%20you%0A',
      },
      WHERE: {
        tag: 'A', text: 'Route', html: 'Route',
        href: 'https://maps.google.com/maps?saddr=Caf%C3%A9%20%26%20Bar%20%232,%20Berlin&daddr=Potsdam',
      },
    });
    // Placed where the form puts them, the e-mail label on its background.
    const boxes = await page.evaluate(() => ['PHONE', 'MAIL'].map((id) => {
      const el = document.getElementById(id);
      const r = el.getBoundingClientRect();
      return { top: r.top, left: r.left, width: r.width, bg: getComputedStyle(el).backgroundColor };
    }));
    assert.deepEqual(boxes[0], { top: 10, left: 10, width: 300, bg: 'rgba(0, 0, 0, 0)' });
    assert.deepEqual(boxes[1], { top: 90, left: 10, width: 300, bg: 'rgb(255, 240, 224)' });

    assert.equal(await tapLink(page, 'PHONE'), 'tel:+1 555 0100');
    assert.equal(await tapLink(page, 'SMS'), 'sms:+1 555 0199');
    // The subject's "&", "#" and "?" arrive whole, in their own field.
    assert.deepEqual(mailFields(await tapLink(page, 'MAIL')), {
      to: 'team@example.com', cc: 'boss@example.com', subject: 'Q&A: #1?', body: 'Hello,\nsee you\n',
    });
    const route = new URL(await tapLink(page, 'WHERE'));
    assert.equal(route.hash, '');
    assert.deepEqual([...route.searchParams], [['saddr', 'Caf\u00e9 & Bar #2, Berlin'], ['daddr', 'Potsdam']]);
  }));

  test('an asynchronous update rewrites text and address in place', () => withPhone(async ({ page }) => {
    await page.evaluate(() => { window.samePage = true; });
    await tap(page.locator('#CHANGE'));
    await page.waitForFunction(() => document.getElementById('PHONE').getAttribute('href') !== 'tel:+1 555 0100');
    assert.deepEqual(await links(page), {
      PHONE: { tag: 'A', text: '+44 20 7946 0000', html: '+44 20 7946 0000', href: 'tel:+44 20 7946 0000' },
      SMS: { tag: 'A', text: 'Text "me"', html: 'Text "me"', href: 'sms:+1 555 0199' },
      MAIL: {
        tag: 'A', text: 'Email', html: 'Email',
        href: 'mailto:team@example.com?cc=boss@example.com&body=Only%20line%0A',
      },
      // The start by coordinates now; without a caption or a place text
      // the link shows nothing, yet keeps its box.
      WHERE: { tag: 'A', text: '', html: '', href: 'https://maps.google.com/maps?saddr=52.5, -13.25&daddr=Potsdam' },
    });
    assert.equal(await page.evaluate(() => window.samePage), true);
    assert.equal(await tapLink(page, 'PHONE'), 'tel:+44 20 7946 0000');
    assert.equal(await tapLink(page, 'WHERE'), 'https://maps.google.com/maps?saddr=52.5,%20-13.25&daddr=Potsdam');
  }));
});

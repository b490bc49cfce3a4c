// Development mode (--dev) on a phone: a handler's exception shows in the
// page, with its type and message, the control and the event, for a
// callback and for a full submit; the server logs one line per request and
// one per event, and never what was typed. Without --dev the page shows
// nothing and the log has no such lines.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { idle, launchBrowser, openPhone, startServer, tap } from './harness.mjs';

const SECRET = 'hunter2-typed-text';

let browser;
let dev;
let plain;
before(async () => {
  browser = await launchBrowser();
  [dev, plain] = await Promise.all([
    startServer({ form: 'dev', args: ['--dev'] }),
    startServer({ form: 'dev' }),
  ]);
});
after(async () => {
  await dev?.stop();
  await plain?.stop();
  await browser?.close();
});

const lines = (server) => server.output().split('\n');
const waitFor = async (predicate, what) => {
  for (let i = 0; i < 100 && !predicate(); i++) await new Promise((r) => setTimeout(r, 20));
  assert.ok(predicate(), what);
};

test('a throwing handler is shown in the page, and the log names requests and events only', async () => {
  const { context, page } = await openPhone(browser, dev.url);
  try {
    await page.locator('#SECRET').fill(SECRET);
    await tap(page.getByText('Fine', { exact: true }));
    await idle(page);
    assert.equal(await page.locator('#FINECaption').textContent(), 'Answered');
    assert.equal(await page.locator('#IW_DevFailure').count(), 0);

    await tap(page.getByText('Throws', { exact: true }));
    await idle(page);
    const panel = page.locator('#IW_DevFailure');
    const text = await panel.textContent();
    assert.match(text, /std::out_of_range: no order numbered 18 <here>/);
    assert.match(text, /OnAsyncButtonClick of Throws \(page event onClick\)/);
    assert.ok((await panel.boundingBox()).width >= 380, 'the panel spans the phone');
    // The message is text, not markup.
    assert.equal(await page.locator('#IW_DevFailure here').count(), 0);
    await tap(panel);
    assert.equal(await panel.count(), 0);

    // The session goes on.
    await tap(page.locator('#FINE'));
    await idle(page);

    // A full submit's failure is a page of its own.
    await Promise.all([page.waitForNavigation(), tap(page.getByText('SubmitThrows', { exact: true }))]);
    const failure = await page.locator('#IW_DevFailure').textContent();
    assert.match(failure, /tapkit::Exception: the order book is closed/);
    assert.match(failure, /Submit of SubmitThrows/);
    assert.equal(page.viewportSize().width, await page.evaluate(() => innerWidth));
  } finally {
    await context.close();
  }

  await waitFor(() => lines(dev).filter((l) => l.startsWith('tapkit: POST')).length >= 4, 'the requests are logged');
  const log = lines(dev);
  const events = log.filter((l) => l.startsWith('tapkit: event '));
  assert.deepEqual(events.map((l) => l.replace(/, [0-9.]+ ms$/, '')), [
    'tapkit: event OnAsyncButtonClick of Fine (page event onClick)',
    'tapkit: event OnAsyncButtonClick of Throws (page event onClick) failed',
    'tapkit: event OnAsyncButtonClick of Fine (page event onClick)',
    'tapkit: event Submit of SubmitThrows failed',
  ]);
  const requests = log.filter((l) => /^tapkit: (GET|POST) /.test(l)).map((l) => l.replace(/, [0-9.]+ ms$/, ''));
  assert.deepEqual(requests, [
    'tapkit: GET / 200',
    'tapkit: POST /$/callback 200',
    'tapkit: POST /$/callback 500',
    // A 5xx is posted once more; the server answers it from the page's
    // post number, without running the handler again (one event above).
    'tapkit: POST /$/callback 500',
    'tapkit: POST /$/callback 200',
    'tapkit: POST /$/submit 500',
  ]);
  assert.ok(!dev.output().includes(SECRET), 'what was typed stays out of the log');
});

test('without --dev a failing handler answers a bare 500 and nothing is logged per request', async () => {
  const { context, page, errors } = await openPhone(browser, plain.url);
  try {
    await tap(page.getByText('Throws', { exact: true }));
    await idle(page);
    assert.equal(await page.locator('#IW_DevFailure').count(), 0);
    assert.match(errors.join('\n'), /500 internal error/);
    assert.equal(await page.evaluate(() => window.IW.dev), undefined);
  } finally {
    await context.close();
  }
  assert.ok(!lines(plain).some((l) => /^tapkit: (GET|POST|event) /.test(l)), plain.output());
  assert.ok(lines(plain).some((l) => l.startsWith('tapkit: handler failed: control Throws')));
});

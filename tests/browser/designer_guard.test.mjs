// What keeps a day's work in the designer: only its own pages drive it (a
// foreign host name pointed at it, a post from another origin get
// nothing), its session lives as long as its page is open, and it refuses
// at start a form file it cannot open.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { request } from 'node:http';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumPath, designBinary, idle, startServer, withDesigner } from './harness.mjs';

const freshFile = () => join(mkdtempSync(join(tmpdir(), 'tapkit-guard-')), 'form.json');

// A browser in which a foreign site's name leads to this machine, as DNS
// rebinding makes it do.
let browser;
before(async () => {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--host-resolver-rules=MAP attacker.example 127.0.0.1'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: chromiumPath(), args });
});
after(async () => { await browser?.close(); });

// A plain HTTP exchange with the headers as given (Host and Origin too).
function exchange(url, { method = 'GET', headers = {}, body = '' } = {}) {
  return new Promise((done, fail) => {
    const req = request(url, { method, headers }, (res) => {
      let text = '';
      res.setEncoding('utf8').on('data', (d) => { text += d; }).on('end', () => done({ status: res.statusCode, headers: res.headers, text }));
    });
    req.on('error', fail);
    req.end(body);
  });
}

test('a page under a foreign host name gets nothing, and a post from another origin is refused', async () => {
  const server = await startServer({ binary: designBinary(), leading: ['serve', freshFile()] });
  try {
    const port = new URL(server.url).port;
    const page = await browser.newPage();
    const res = await page.goto(`http://attacker.example:${port}/`);
    assert.equal(res.status(), 421);
    assert.ok(!(await page.content()).includes('IW_Token'));
    await page.close();

    // The designer's own page, its cookie and its token, posted from elsewhere.
    const own = await exchange(`${server.url}/`);
    assert.equal(own.status, 200);
    const cookie = own.headers['set-cookie'][0].split(';')[0];
    const token = /name="IW_Token"[^>]*value="([0-9a-f]+)"/.exec(own.text)[1];
    const name = /tkDesigner\.start\("([^"]+)"/.exec(own.text)[1];
    const command = JSON.stringify({ op: 'set', path: 'Title', value: 'planted' });
    const body = new URLSearchParams({
      IW_Token: token, IW_CallBack: `${name}.Command`, IW_Event: 'onClick', IW_Sender: name, [name]: command,
    }).toString();
    const post = (headers) => exchange(`${server.url}/$/callback`, {
      method: 'POST', body,
      headers: { Cookie: cookie, 'Content-Type': 'application/x-www-form-urlencoded', ...headers },
    });
    for (const headers of [{ Origin: 'http://attacker.example' }, { 'Sec-Fetch-Site': 'cross-site' },
      { Origin: `http://localhost:${Number(port) + 1}`, 'Sec-Fetch-Site': 'same-site' }]) {
      const refused = await post(headers);
      assert.equal(refused.status, 403, JSON.stringify(headers));
      assert.ok(!refused.text.includes('planted'));
    }
    const ownPost = await post({ Origin: server.url, 'Sec-Fetch-Site': 'same-origin' });
    assert.equal(ownPost.status, 200);
    assert.ok(ownPost.text.includes('planted'));
  } finally {
    await server.stop();
  }
});

test('a session lives past the session timeout while its page is open', async () => {
  await withDesigner(browser, freshFile(), async (page) => {
    await page.locator('.tkd-tool[data-class="TPEXIPhoneButton"]').click();
    const surface = await page.locator('.tkd-surface').boundingBox();
    await page.mouse.click(surface.x + 40, surface.y + 100);
    await idle(page);
    const name = (await page.evaluate(() => tkDesigner.state())).selected.name;
    const loaded = await page.evaluate(() => performance.timeOrigin);

    // Three times the timeout without a command: the page's own calls keep it.
    await new Promise((r) => setTimeout(r, 3200));
    const field = page.locator('.tkd-inspector [data-path="Caption"]');
    await field.fill('Still here');
    await field.press('Enter');
    await idle(page);
    const s = await page.evaluate(() => tkDesigner.state());
    assert.equal(await page.evaluate(() => performance.timeOrigin), loaded, 'the page was loaded again');
    assert.equal(s.error, '');
    assert.equal(s.selected.name, name);
    assert.equal(s.props.find((r) => r.path === 'Caption').value, 'Still here');
  }, { args: ['--session-timeout', '1'] });
});

test('serve refuses at start a form file it cannot open, saying why', () => {
  const file = freshFile();
  for (const [text, reason] of [
    ['{"class": "TIWAppForm", "components": [', /cannot open .*form\.json: .*Invalid form file/],
    ['{"class": "TIWAppForm", "components": [{"class": "TIWRegion", "name": "A", "properties": {"Parent": "B"}},'
      + '{"class": "TIWRegion", "name": "B", "properties": {"Parent": "A"}}]}', /inside it/],
    ['{"class": "TIWAppForm", "properties": {"Width": 20000, "Height": 20000}}', /more than the designer draws/],
  ]) {
    writeFileSync(file, text);
    const run = spawnSync(designBinary(), ['serve', file, '--port', '0'], { timeout: 20000, encoding: 'utf8' });
    assert.equal(run.status, 1, run.stdout + run.stderr);
    assert.match(run.stderr, reason);
    assert.doesNotMatch(run.stdout, /listening/);
    assert.equal(readFileSync(file, 'utf8'), text);
  }
});

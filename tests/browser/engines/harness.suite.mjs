// The engines layer itself: the error check sees what a page does wrong
// from its first script on, in every engine, and leaves alone what no test
// browser can reach.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { ENGINES, forEachEngine } from './index.mjs';

const PAGE = `<!DOCTYPE html><html><head><script>notDefinedAtLoad();</script></head>
<body><img src="/missing.png"><img src="http://outside.invalid/logo.png">
<a id="next" href="/second" style="display:block;width:200px;height:60px">next</a>
<script>setTimeout(function () { console.error('told the console'); }, 0);</script></body></html>`;

let site;
before(async () => {
  site = http.createServer((req, res) => {
    if (req.url === '/') res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(PAGE);
    else if (req.url === '/second') res.writeHead(200, { 'content-type': 'text/html' }).end('<p id="second">fine</p>');
    else res.writeHead(404).end();
  });
  await new Promise((done) => site.listen(0, '127.0.0.1', done));
});
after(() => new Promise((done) => site.close(done)));

forEachEngine(ENGINES, null, (fixture) => {
  test('errors of a page are noted from its first script on, and outlive it', async () => {
    const phone = await fixture.engine.newPhone();
    try {
      await phone.open(`http://127.0.0.1:${site.address().port}/`);
      await phone.waitFor(() => document.readyState === 'complete');
      await phone.tap('#next', { navigates: true });
      assert.equal(await phone.text('#second'), 'fine');
      const errors = (await phone.errors()).join('\n');
      assert.match(errors, /notDefinedAtLoad/);
      assert.match(errors, /told the console/);
      assert.match(errors, /missing\.png/);
      assert.doesNotMatch(errors, /outside\.invalid/);
    } finally {
      await phone.close();
    }
  });
});

// Sends the bench server's page a browser's asynchronous callbacks over one
// kept-alive connection: the page and the client runtime first, then N
// posts with the header fields Chromium sends with a callback (client
// hints, fetch metadata, languages, the session cookie) and the fields the
// client runtime posts (the page's id and each post's number among them).
// Usage: node bench/browser_request.mjs PORT N
import { connect } from 'node:net';

const [port, count] = [Number(process.argv[2]), Number(process.argv[3] || 100)];
const socket = connect(port, '127.0.0.1');
await new Promise((resolve, reject) => socket.once('connect', resolve).once('error', reject));

let pending = Buffer.alloc(0);
let waiting = null;
socket.on('data', (chunk) => {
  pending = Buffer.concat([pending, chunk]);
  if (waiting) waiting();
});

// The next whole answer: its head and body.
async function answer() {
  for (;;) {
    const end = pending.indexOf('\r\n\r\n');
    if (end >= 0) {
      const head = pending.subarray(0, end).toString('latin1');
      const length = Number((/content-length: *(\d+)/i.exec(head) || [0, 0])[1]);
      if (pending.length >= end + 4 + length) {
        const body = pending.subarray(end + 4, end + 4 + length).toString('latin1');
        pending = pending.subarray(end + 4 + length);
        return { head, body };
      }
    }
    await new Promise((resolve) => { waiting = resolve; });
    waiting = null;
  }
}
const request = (text) => { socket.write(text); return answer(); };

const agent = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 ' +
  '(KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1';
const host = `127.0.0.1:${port}`;
const page = await request(`GET / HTTP/1.1\r\nHost: ${host}\r\nUser-Agent: ${agent}\r\nAccept: text/html\r\n\r\n`);
const cookie = /set-cookie: *([^;\r\n]+)/i.exec(page.head)[1];
const token = /IW_Token"[^>]*value="([0-9a-f]+)"/.exec(page.body)[1];
await request(`GET /$/tapkit.js HTTP/1.1\r\nHost: ${host}\r\nUser-Agent: ${agent}\r\nCookie: ${cookie}\r\n\r\n`);
const pageId = '5f0c2a9e41b7d388';
const callback = (seq) => {
  const body = `IW_Token=${token}&IW_CallBack=BUTTON1.DoOnAsyncButtonClick&IW_Event=onclick&IW_Sender=BUTTON1` +
    `&IW_Changed=&IW_Page=${pageId}&IW_Seq=${seq}`;
  return `POST /$/callback HTTP/1.1\r\nHost: ${host}\r\nConnection: keep-alive\r\nContent-Length: ${body.length}\r\n` +
    `sec-ch-ua-platform: "iOS"\r\nUser-Agent: ${agent}\r\nsec-ch-ua: "Chromium";v="156", "Not-A.Brand";v="24"\r\n` +
    'Content-Type: application/x-www-form-urlencoded\r\nsec-ch-ua-mobile: ?1\r\nAccept: */*\r\n' +
    `Origin: http://${host}\r\nSec-Fetch-Site: same-origin\r\nSec-Fetch-Mode: cors\r\nSec-Fetch-Dest: empty\r\n` +
    `Referer: http://${host}/\r\nAccept-Encoding: gzip, deflate, br, zstd\r\nAccept-Language: en-US,en;q=0.9\r\n` +
    `Cookie: ${cookie}\r\n\r\n${body}`;
};
for (let i = 0; i < count; i++) {
  const { head } = await request(callback(i + 1));
  if (!head.startsWith('HTTP/1.1 200')) throw new Error(`callback answered: ${head.split('\r\n')[0]}`);
}
socket.end();

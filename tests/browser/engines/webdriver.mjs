// The few W3C WebDriver commands the WebKit phone needs, over HTTP: a
// session, navigation, script, pointer and key actions and a screenshot.
// Each call is one HTTP request, so a gesture made of several calls keeps
// its pointer pressed in between (the input state lives in the session).
import http from 'node:http';

export class WebDriverError extends Error {}

export class WebDriverSession {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  // A browser that comes up at all does so within seconds; one that has
  // not within 30 s has hung on its start (seen on a loaded machine), and
  // the error says so (notStarted) for the caller to start afresh.
  static async create(base, capabilities) {
    const value = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } }, 30000);
    return new WebDriverSession(base, value.sessionId);
  }

  send(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  navigate(url) {
    return this.send('POST', '/url', { url });
  }

  setWindowRect(rect) {
    return this.send('POST', '/window/rect', rect);
  }

  // fn's source runs in the page with args (JSON values); a promise it
  // returns is awaited there, and a throw comes back as an error.
  async evaluate(fn, args = []) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
        .then((value) => done({ value: value === undefined ? null : value }), (e) => done({ error: String(e && e.stack || e) }));`;
    let result;
    for (let attempt = 1; ; attempt++) {
      try {
        result = await this.send('POST', '/execute/async', { script, args });
        break;
      } catch (e) {
        // WebKitWebDriver now and then fails to read back a plain result;
        // the scripts the phone runs may run twice, so it asks once more.
        if (attempt < 2 && /Could not parse script result/.test(e.message)) continue;
        e.message += ` (${String(fn).slice(0, 120)} with ${JSON.stringify(args)})`;
        throw e;
      }
    }
    if (result && result.error) throw new WebDriverError(`in the page: ${result.error}`);
    return result ? result.value : null;
  }

  // One sequence of pointer actions ({type, x, y, duration}) of one pointer
  // kind ('mouse' or 'touch'); coordinates are the viewport's.
  pointer(kind, actions) {
    return this.send('POST', '/actions', {
      actions: [{
        type: 'pointer',
        id: kind,
        parameters: { pointerType: kind },
        actions: actions.map((a) => (a.type === 'pointerMove'
          ? { type: 'pointerMove', origin: 'viewport', x: Math.round(a.x), y: Math.round(a.y), duration: a.duration ?? 0 }
          : { type: a.type, button: 0 })),
      }],
    });
  }

  keys(text) {
    const actions = [];
    for (const ch of text) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch });
    return this.send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  releaseActions() {
    return this.send('DELETE', '/actions');
  }

  async screenshot() {
    return Buffer.from(await this.send('GET', '/screenshot'), 'base64');
  }

  close() {
    return request(this.base, 'DELETE', `/session/${this.id}`);
  }
}

// One connection a command: WebKitWebDriver drops idle connections, and a
// command sent on one it has just dropped would be lost.
function send(base, method, path, body, timeoutMs) {
  const data = body === undefined ? null : Buffer.from(JSON.stringify(body), 'utf8');
  return new Promise((done, fail) => {
    const req = http.request(new URL(path, base), {
      method,
      agent: false,
      headers: data ? { 'content-type': 'application/json; charset=utf-8', 'content-length': data.length } : {},
    }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => done({ status: res.statusCode, text: Buffer.concat(parts).toString('utf8') }));
      res.on('error', fail);
    });
    req.on('error', fail);
    // A command never takes this long unless the driver has lost its browser.
    req.setTimeout(timeoutMs, () => {
      const e = new WebDriverError(`${method} ${path}: no answer in ${timeoutMs / 1000} s`);
      e.notStarted = path === '/session';
      req.destroy(e);
    });
    req.end(data);
  });
}

async function request(base, method, path, body, timeoutMs = 120000) {
  const { status, text } = await send(base, method, path, body, timeoutMs);
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    throw new WebDriverError(`${method} ${path}: HTTP ${status}: ${text.slice(0, 200)}`);
  }
  if (status >= 400 || (json.value && json.value.error)) {
    const { error, message } = json.value || {};
    const e = new WebDriverError(`${method} ${path}: ${error || status}: ${message || text.slice(0, 200)}`);
    // The engine gave up the page's process (it crashed, or stopped
    // answering on a machine too busy for it): the session is gone.
    e.pageLost = error === 'invalid session id' && /crash or hang/.test(message || '');
    throw e;
  }
  return json.value;
}

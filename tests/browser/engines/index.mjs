// The engines the browser tests run in, one API over all three (see
// phone.mjs). A test names the engines it runs in; TAPKIT_ENGINES (a comma
// list) narrows a run to some of them, so that one engine runs alone.
import assert from 'node:assert/strict';
import { after, before, describe } from 'node:test';
import { startServer } from '../harness.mjs';

export const ENGINES = ['chromium', 'webkit', 'firefox'];

const launchers = {
  chromium: () => import('./chromium.mjs'),
  webkit: () => import('./webkit.mjs'),
  firefox: () => import('./firefox.mjs'),
};

export function selectedEngines() {
  const wanted = (process.env.TAPKIT_ENGINES || '').split(',').map((s) => s.trim()).filter(Boolean);
  for (const name of wanted) if (!ENGINES.includes(name)) throw new Error(`unknown engine ${name} in TAPKIT_ENGINES`);
  return wanted.length ? wanted : ENGINES;
}

export async function launchEngine(name) {
  const load = launchers[name];
  if (!load) throw new Error(`unknown engine ${name}`);
  return (await load()).launch();
}

// For each engine of names that this run takes: a describe block named
// after the engine, whose body gets a fixture with the engine and a server
// (startServer's options; none for null), both started before its tests and
// stopped after them. fixture.withPhone(fn) runs fn on a fresh phone (its
// own session) at the server's page, then checks that no script error
// happened there.
export function forEachEngine(names, serverOptions, body) {
  const run = selectedEngines();
  for (const name of names) {
    if (!run.includes(name)) continue;
    describe(name, () => {
      const fixture = { engine: null, server: null };
      before(async () => {
        fixture.engine = await launchEngine(name);
        if (serverOptions) fixture.server = await startServer(serverOptions);
      });
      after(async () => {
        await fixture.server?.stop();
        await fixture.engine?.close();
      });
      const once = async (fn, path) => {
        const phone = await fixture.engine.newPhone();
        try {
          await phone.open(fixture.server.url + path);
          await fn(phone);
          assert.deepEqual(await phone.errors(), [], `script errors in ${name}`);
        } finally {
          await phone.close().catch(() => {});
        }
      };
      // A page the engine itself gave up (its process crashed or stopped
      // answering) is no verdict on the page: the test runs once more on
      // a fresh phone, and says so. A second loss fails it.
      fixture.withPhone = async (fn, { path = '/' } = {}) => {
        try {
          await once(fn, path);
        } catch (e) {
          if (!e.pageLost) throw e;
          console.log(`# ${name} lost the page (${e.message.split('\n')[0].slice(0, 160)}); once more on a fresh phone`);
          await once(fn, path);
        }
      };
      body(fixture, name);
    });
  }
}

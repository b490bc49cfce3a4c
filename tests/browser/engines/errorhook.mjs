// A script that runs before any of the page's own: it notes uncaught
// errors, rejected promises nobody handled, console errors and failed loads
// of the page's own resources in the tab's session storage, so that errors
// of a page a submit has replaced are still there to read.
export const KEY = 'tapkit-test-errors';

function hook(key) {
  if (window.__tapkitErrorHook) return;
  window.__tapkitErrorHook = true;
  const note = (text) => {
    try {
      const list = JSON.parse(sessionStorage.getItem(key) || '[]');
      list.push(String(text));
      sessionStorage.setItem(key, JSON.stringify(list));
    } catch (e) {
      // Storage refused (a sandboxed frame): nothing to keep it in.
    }
  };
  const LOOPBACK = ['127.0.0.1', 'localhost', '[::1]'];
  window.addEventListener('error', (e) => {
    if (e.target === window || !e.target || e.target === document) {
      note(e.error && e.error.stack ? `${e.message}\n${e.error.stack}` : e.message);
      return;
    }
    // A resource of an element: only this machine's count, since no test
    // browser reaches an outside host.
    const url = e.target.src || e.target.href || '';
    try {
      if (url && LOOPBACK.includes(new URL(url, location.href).hostname)) note(`failed to load ${url}`);
    } catch (ignored) {
      // No URL to judge by.
    }
  }, true);
  window.addEventListener('unhandledrejection', (e) => note(`unhandled rejection: ${e.reason && e.reason.stack || e.reason}`));
  const error = console.error;
  console.error = function (...args) {
    note(args.map(String).join(' '));
    return error.apply(this, args);
  };
}

export const HOOK_SOURCE = `(${hook})(${JSON.stringify(KEY)});`;

// Reads what the hook noted; runs in the page.
export function readNoted(key) {
  try {
    return JSON.parse(sessionStorage.getItem(key) || '[]');
  } catch (e) {
    return [];
  }
}

// tapkit client runtime: the page's side of full submits and asynchronous
// callbacks, and the per-control client objects. Loaded before any control
// script, so everything here exists when those run.
(function () {
  "use strict";

  var IW = window.IW = window.IW || {};
  var FIELD_TAGS = { INPUT: 1, SELECT: 1, TEXTAREA: 1, BUTTON: 1 };
  var controls = {};
  var tail = Promise.resolve(); // the last request of the page's queue
  var pending = 0;              // requests queued or in flight
  var submitting = false;

  // Posts of the page carry its id and a number each: the server answers
  // one that comes again (the first answer lost on the way) as it did the
  // first time, without running it twice.
  var pageId = randomId();
  var lastSeq = 0;
  // The values of posts that failed, [name, pairs] in the order posted:
  // they go with the next post until an answer says the server has them.
  var unsent = [];
  var RETRY_MS = 500;
  var NOTICE_ID = "IW_Notice";

  window.ChangedControls = "";

  function isField(el) {
    return !!el && FIELD_TAGS[el.tagName] === 1;
  }

  function theForm() {
    return document.getElementById("SubmitForm") || document.forms.SubmitForm || null;
  }

  function setField(form, name, value) {
    var f = form.elements[name];
    if (f) f.value = value;
  }

  function changedNames() {
    var names = [];
    String(window.ChangedControls || "").split(",").forEach(function (n) {
      if (n && names.indexOf(n) < 0) names.push(n);
    });
    return names;
  }

  function containsName(name) {
    return changedNames().indexOf(String(name)) >= 0;
  }

  function FindElem(id) {
    var named = document.getElementsByName(id);
    for (var i = 0; i < named.length; i++) if (isField(named[i])) return named[i];
    return document.getElementById(id);
  }

  // The pairs a form submission would post for the fields called name.
  function fieldPairs(name, out) {
    var named = document.getElementsByName(name);
    for (var i = 0; i < named.length; i++) {
      var el = named[i], type = (el.type || "").toLowerCase();
      if (!isField(el) || el.disabled) continue;
      if (/^(submit|button|reset|image|file)$/.test(type)) continue;
      if ((type === "checkbox" || type === "radio") && !el.checked) continue;
      if (el.tagName === "SELECT" && el.multiple) {
        for (var j = 0; j < el.options.length; j++)
          if (el.options[j].selected) out.push([name, el.options[j].value]);
      } else {
        out.push([name, el.value]);
      }
    }
  }

  function randomId() {
    var bytes = new Uint8Array(8), id = "";
    if (window.crypto && window.crypto.getRandomValues) window.crypto.getRandomValues(bytes);
    else for (var i = 0; i < bytes.length; i++) bytes[i] = Math.floor(Math.random() * 256);
    for (var k = 0; k < bytes.length; k++) id += (bytes[k] < 16 ? "0" : "") + bytes[k].toString(16);
    return id;
  }

  function encode(pairs) {
    return pairs.map(function (p) {
      return encodeURIComponent(p[0]) + "=" + encodeURIComponent(p[1] == null ? "" : p[1]);
    }).join("&");
  }

  // Runs job after every request queued before it has been answered.
  function enqueue(job) {
    pending++;
    tail = tail.then(job).catch(function (e) {
      console.error("tapkit: request failed:", e);
    }).then(function () { pending--; });
    return tail;
  }

  function setPx(style, prop, value) {
    if (value !== null && value !== "") style[prop] = parseInt(value, 10) + "px";
  }

  function applyControl(node) {
    var el = document.getElementById(node.getAttribute("id"));
    if (!el) return;
    var s = el.style, a = function (n) { return node.getAttribute(n); };
    setPx(s, "left", a("left"));
    setPx(s, "top", a("top"));
    setPx(s, "width", a("width"));
    setPx(s, "height", a("height"));
    if (a("visible") === "false") s.visibility = "hidden";
    else if (a("visible") === "true") s.visibility = "";
    if (a("zindex") !== null) s.zIndex = a("zindex");
    if (a("hint") !== null) el.title = a("hint");
    if (a("enabled") !== null && isField(el)) el.disabled = a("enabled") === "false";
  }

  function applyResponse(xmlText, callbackName) {
    var doc = new DOMParser().parseFromString(xmlText, "text/xml");
    var root = doc.documentElement;
    if (!root || root.nodeName !== "response" || doc.getElementsByTagName("parsererror").length) {
      console.error("tapkit: callback " + callbackName + ": unreadable response");
      return;
    }
    var nodes = root.children;
    for (var i = 0; i < nodes.length; i++) {
      if (nodes[i].nodeName !== "control") continue;
      try { applyControl(nodes[i]); } catch (e) {
        console.error("tapkit: callback " + callbackName + ": update of " + nodes[i].getAttribute("id") + " failed:", e);
      }
    }
    for (var k = 0; k < nodes.length; k++) {
      if (nodes[k].nodeName !== "script") continue;
      try {
        (0, eval)(nodes[k].textContent); // global code: its functions become globals
      } catch (e) {
        console.error("tapkit: callback " + callbackName + ": script failed:", e);
      }
    }
  }

  // The names of failed posts that a post listing names does not list
  // itself, and their pairs (its own values are newer).
  function unsentBesides(names) {
    var carried = { names: [], pairs: [] };
    unsent.forEach(function (u) {
      if (names.indexOf(u[0]) >= 0) return;
      carried.names.push(u[0]);
      u[1].forEach(function (p) { carried.pairs.push(p); });
    });
    return carried;
  }

  // What a failed post listed, kept for the next one; a name posted again
  // keeps only its newest values.
  function keepUnsent(entries) {
    entries.forEach(function (e) {
      unsent = unsent.filter(function (u) { return u[0] !== e[0]; });
      unsent.push(e);
    });
  }

  // The notice lies over the top of the page, where the header's buttons
  // are: taps go through it to them, and the next one puts it away.
  function putAway() { notice(false); }

  function notice(show) {
    var el = document.getElementById(NOTICE_ID);
    if (!show) {
      document.removeEventListener("click", putAway, true);
      if (el) el.parentNode.removeChild(el);
      return;
    }
    if (el || !document.body) return;
    el = document.createElement("div");
    el.id = NOTICE_ID;
    el.setAttribute("role", "alert");
    el.style.cssText = "position:fixed;left:8px;right:8px;top:8px;z-index:2147483647;padding:10px 12px;" +
      "border-radius:8px;background:rgba(28,28,30,0.92);color:#fff;text-align:center;" +
      "font:15px/1.35 -apple-system,Helvetica,Arial,sans-serif;pointer-events:none;";
    el.textContent = "The server cannot be reached. Your last change will be sent again with your next action.";
    document.addEventListener("click", putAway, true);
    document.body.appendChild(el);
  }

  // Tells the page; the plain notice shows unless a handler prevents it.
  function announce(type, detail) {
    var ev;
    try {
      ev = new CustomEvent(type, { cancelable: true, detail: detail });
    } catch (e) {
      ev = document.createEvent("CustomEvent");
      ev.initCustomEvent(type, false, true, detail);
    }
    return window.dispatchEvent(ev);
  }

  var unreachable = false;

  // The server took the post: whatever it carried has arrived.
  function reached() {
    unsent = [];
    if (!unreachable) return;
    unreachable = false;
    notice(false);
    announce("tapkit:reachable", {});
  }

  // "ok", "refused" (the server answered and will not take it), or
  // "failed" (no answer, or the server or a proxy before it failed).
  function attempt(body) {
    var lost = function (e) { return { outcome: "failed", status: 0, error: String(e && e.message || e) }; };
    return fetch(IW.callbackURL, {
      method: "POST",
      credentials: "same-origin",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: body
    }).then(function (res) {
      return res.text().then(function (text) {
        // The session ended on the server: a fresh page starts a new one.
        if (res.status === 409) location.reload();
        if (res.ok) return { outcome: "ok", text: text };
        return { outcome: res.status >= 500 ? "failed" : "refused", status: res.status, text: text,
          error: res.status + " " + text };
      }, lost);
    }, lost);
  }

  function delay(ms) {
    return new Promise(function (done) { setTimeout(done, ms); });
  }

  // One post of the queue, with the values of posts that failed before it;
  // on a failure it goes once more, alike, after a short wait.
  function post(req) {
    var carried = unsentBesides(req.names);
    var changed = carried.names.map(function (n) { return n + ","; }).join("") + req.changed;
    var pairs = req.head.concat([["IW_Changed", changed], ["IW_Page", pageId], ["IW_Seq", String(++lastSeq)]],
      carried.pairs, req.pairs);
    var body = encode(pairs);
    var name = req.callbackName;
    return attempt(body).then(function (r) {
      return r.outcome === "failed" ? delay(RETRY_MS).then(function () { return attempt(body); }) : r;
    }).then(function (r) {
      if (r.outcome === "ok") {
        reached();
        applyResponse(r.text, name);
        return;
      }
      console.error("tapkit: callback " + name + " failed: " + r.error);
      if (IW.dev && r.text) showFailure(r.text);
      if (r.outcome === "refused") {
        unsent = [];
        return;
      }
      var entries = carried.names.map(function (n) {
        return [n, carried.pairs.filter(function (p) { return p[0] === n; })];
      }).concat(req.names.map(function (n) {
        return [n, req.pairs.filter(function (p) { return p[0] === n; })];
      }));
      keepUnsent(entries);
      // A gateway's 502, 503 or 504 or no answer at all: the server is out of
      // reach. Its own 500 is a handler's failure, already in the log.
      if (r.status === 0 || r.status === 502 || r.status === 503 || r.status === 504) {
        unreachable = true;
        if (announce("tapkit:unreachable", { callback: name, status: r.status, controls: unsent.map(function (u) { return u[0]; }) }))
          notice(true);
      }
    });
  }

  function processAjaxEvent(eventName, iwcl, callbackName, doValidation, params, lockScreen) {
    var sender = typeof iwcl === "string" ? iwcl : (iwcl && iwcl.name) || "";
    var form = theForm();
    var token = form && form.elements.IW_Token ? form.elements.IW_Token.value : "";
    var names = changedNames();
    if (sender && names.indexOf(sender) < 0) names.push(sender);
    var req = {
      callbackName: callbackName,
      names: names,
      changed: window.ChangedControls || "",
      head: [["IW_Token", token], ["IW_CallBack", callbackName], ["IW_Event", eventName], ["IW_Sender", sender]],
      pairs: []
    };
    names.forEach(function (n) { fieldPairs(n, req.pairs); });
    window.ChangedControls = "";
    enqueue(function () { return post(req); });
  }

  // A field of the form, made when the page has none of that name.
  function formField(form, name) {
    if (!form.elements[name]) {
      var input = document.createElement("input");
      input.type = "hidden";
      input.name = name;
      form.appendChild(input);
    }
    return form.elements[name];
  }

  function SubmitClick(name, value, validate, extra) {
    if (submitting) return false;
    var form = theForm();
    if (!form) return false;
    submitting = true;
    var go = function () {
      // The fields hold the newest values of what failed to go before.
      var carried = unsentBesides(changedNames());
      setField(form, "IW_Action", name);
      setField(form, "IW_ActionParam", value == null ? "" : String(value));
      setField(form, "IW_Changed", carried.names.map(function (n) { return n + ","; }).join("") +
        (window.ChangedControls || ""));
      formField(form, "IW_Page").value = pageId;
      formField(form, "IW_Seq").value = String(++lastSeq);
      form.submit();
    };
    // Leaving the page before queued callbacks went out would lose them.
    if (pending === 0) go(); else enqueue(go);
    return false;
  }

  // A tap's click comes from the browser's gesture, and Chromium then runs
  // the page's network tasks behind a frame or more: the answer of a tap
  // lands some 10-15 ms after that of a click. A tap on an element with a
  // click handler gets its click from the touch end instead. Left to the
  // browser: touches whose start someone else handled (the scroll script
  // stops them), more than one finger, moves past a few pixels (a scroll or
  // a drag), long presses, form fields, links and editable text.
  var TAP_SLOP = 10, TAP_LONGEST = 500;
  var tapStart = null;

  var tapClicks = Promise.resolve(); // clicks of taps still to be dispatched

  // The element whose click handler a tap on el reaches, or null when the
  // tap is the browser's.
  function tapHandler(el) {
    for (; el && el.nodeType === 1; el = el.parentNode) {
      if (FIELD_TAGS[el.tagName] === 1 || el.tagName === "LABEL" || el.tagName === "OPTION" ||
          el.isContentEditable || (el.tagName === "A" && el.hasAttribute("href"))) return null;
      if (el.hasAttribute("onclick")) return el;
    }
    return null;
  }

  // A handler beside a field may focus it (an edit box's clear button), and
  // a phone opens its keyboard only for a focus made in the touch's own task.
  function besideField(el) {
    var box = el.parentNode;
    return !!(box && box.querySelector && box.querySelector("input:not([type=hidden]),select,textarea"));
  }

  document.addEventListener("touchstart", function () { tapStart = null; }, { capture: true, passive: true });
  document.addEventListener("touchstart", function (e) {
    var t = e.changedTouches[0];
    if (e.defaultPrevented || e.touches.length !== 1 || !t) return;
    tapStart = { id: t.identifier, x: t.clientX, y: t.clientY, at: e.timeStamp, target: t.target };
  }, { passive: true });
  document.addEventListener("touchmove", function (e) {
    var t = e.changedTouches[0];
    if (tapStart && t && (Math.abs(t.clientX - tapStart.x) > TAP_SLOP || Math.abs(t.clientY - tapStart.y) > TAP_SLOP))
      tapStart = null;
  }, { capture: true, passive: true });
  document.addEventListener("touchcancel", function () { tapStart = null; }, { capture: true, passive: true });
  document.addEventListener("touchend", function (e) {
    var start = tapStart, t = e.changedTouches[0], target;
    tapStart = null;
    if (!start || !t || t.identifier !== start.id || e.touches.length || e.defaultPrevented || !e.cancelable) return;
    if (e.timeStamp - start.at > TAP_LONGEST) return;
    target = start.target;
    while (target && target.nodeType !== 1) target = target.parentNode;
    var handler = target && target.isConnected ? tapHandler(target) : null;
    if (!handler) return;
    // No mouse events and no click of the browser's follow, so neither does
    // the focus move their way: a field left by the tap must still blur
    // (its change is what the callback posts).
    e.preventDefault();
    var active = document.activeElement, focusable = target.closest("[tabindex]");
    if (focusable) focusable.focus();
    else if (active && active !== document.body && !active.contains(target) && active.blur) active.blur();
    var click = new MouseEvent("click", {
      bubbles: true, cancelable: true, view: window, detail: 1,
      screenX: t.screenX, screenY: t.screenY, clientX: t.clientX, clientY: t.clientY
    });
    if (besideField(handler)) return void target.dispatchEvent(click);
    // Anything a handler changes on screen in an input event's task makes
    // Chromium draw a frame before it runs the page's network tasks, so the
    // answer waited for the next frame (some 13 ms); from a task of its own
    // the click's change does not hold the answer back.
    tapClicks = new Promise(function (done) {
      setTimeout(function () {
        try { target.dispatchEvent(click); } finally { done(); }
      }, 0);
    });
  }, { passive: false });

  // Development mode (IW.dev): a failed callback's answer (a handler's
  // exception, a refused value) shows in a panel at the top of the page,
  // as text; a tap on the panel closes it.
  function showFailure(text) {
    var panel = document.getElementById("IW_DevFailure");
    if (!panel) {
      panel = document.createElement("pre");
      panel.id = "IW_DevFailure";
      panel.style.cssText = "position:fixed;left:0;right:0;top:0;z-index:2147483647;margin:0;padding:10px 12px;" +
        "background:#B00020;color:#fff;font:13px/1.4 monospace;white-space:pre-wrap;word-break:break-word;" +
        "max-height:50%;overflow:auto;";
      panel.setAttribute("onclick", "this.parentNode.removeChild(this)");
      document.body.appendChild(panel);
    }
    panel.textContent = text + "\n(development mode; tap to close)";
  }

  window.addEventListener("pageshow", function (e) {
    if (e.persisted) submitting = false;
  });

  IW.callbackURL = "/$/callback";
  IW.loadedURL = "/$/loaded";

  // A new session lasts past its first half minute only once its page has
  // come back to the server. The page says so when it has loaded, in a
  // request of its own that holds nothing up (the scripts come from the
  // browser's cache and need not ask).
  IW.loaded = function () {
    var tries = 0;
    // A word lost on the way (no answer, or a proxy's 5xx) goes again,
    // later each time, well within the new session's provisional time.
    var again = function () {
      if (++tries < 4) setTimeout(tell, RETRY_MS * Math.pow(3, tries - 1));
    };
    var tell = function () {
      var form = theForm();
      var token = form && form.elements.IW_Token ? form.elements.IW_Token.value : "";
      fetch(IW.loadedURL, {
        method: "POST",
        credentials: "same-origin",
        headers: { "Content-Type": "application/x-www-form-urlencoded" },
        body: encode([["IW_Token", token]]),
        keepalive: true
        // The answer's (empty) body is read: left unread, Chromium cancels
        // it and reports the request as failed.
      }).then(function (r) {
        return r.text().then(function () { if (r.status >= 500) again(); });
      }).catch(again);
    };
    var later = function () { setTimeout(tell, 0); };
    if (document.readyState === "complete") later();
    else window.addEventListener("load", later, { once: true });
  };

  IW.control = function (name) {
    if (controls[name]) return controls[name];
    var c = {
      name: name,
      element: function () { return document.getElementById(name); },
      HookEvent: function (eventName, fn) {
        var el = c.element();
        if (!el || typeof fn !== "function") return false;
        el.addEventListener(String(eventName).replace(/^on/i, "").toLowerCase(), fn);
        return true;
      }
    };
    return (controls[name] = c);
  };

  // Resolves once every request queued so far, a tap's not yet clicked
  // included, has been answered.
  IW.idle = function () { return tapClicks.then(function () { return tail; }); };

  window.processAjaxEvent = processAjaxEvent;
  window.SubmitClick = SubmitClick;
  window.FindElem = FindElem;
  window.containsName = containsName;
})();

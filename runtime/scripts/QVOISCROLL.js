// Touch scrolling for the list and the scroll region. The content element
// follows the finger by CSS transforms inside its parent (the wrapper),
// keeps moving after a flick, springs back at the edges and shows thin
// fading scroll bars. Only the constructor is global, as window.iScroll.
(function () {
  'use strict';

  var has3d = 'WebKitCSSMatrix' in window && 'm11' in new WebKitCSSMatrix(),
    appVersion = navigator.appVersion,
    isIphone = /iphone/i.test(appVersion),
    isIpad = /ipad/i.test(appVersion),
    isAndroid = /android/i.test(appVersion),
    // Touch is found by feature too: iPadOS asks for desktop pages with a
    // desktop user agent, and so do touch laptops.
    hasTouch = 'ontouchstart' in window || navigator.maxTouchPoints > 0,
    isTouch = isIphone || isIpad || isAndroid || hasTouch,
    START_EVENT = isTouch ? 'touchstart' : 'mousedown',
    MOVE_EVENT = isTouch ? 'touchmove' : 'mousemove',
    END_EVENT = isTouch ? 'touchend' : 'mouseup',
    translateOpen = 'translate' + (has3d ? '3d(' : '('),
    translateClose = has3d ? ',0)' : ')',
    uid = 0,
    CSSMatrix = window.WebKitCSSMatrix || window.DOMMatrix,
    // The start and move listeners cancel the browser's own scrolling, so
    // they must not be passive. A browser without listener options would
    // read the object as "capture", so it gets plain false.
    activeListener = false;

  try {
    window.addEventListener('tapkit-probe', null, Object.defineProperty({}, 'passive', {
      get: function () { activeListener = { passive: false }; }
    }));
  } catch (e) {}

  // Current browsers refuse a unitless "0" as a transition time and keep
  // the old one, which would leave a drag lagging behind the finger.
  function cssTime(time) {
    time = String(time || '0');
    return /^[0-9.]+$/.test(time) ? time + 'ms' : time;
  }

  // A busy page may get touch events the browser no longer lets it cancel
  // (its scrolling has begun); asking then only earns a console warning.
  function cancel(e) {
    if (e.cancelable !== false) e.preventDefault();
  }

  // When the touch ended, on the clock of Date.now(): a busy page may
  // handle two quick taps further apart than the finger made them.
  function eventTime(e) {
    var now = Date.now(), stamp = e.timeStamp;
    if (!(stamp > 0)) return now;
    if (stamp > 1e12) return Math.min(stamp, now);
    return now - Math.max(0, performance.now() - stamp);
  }

  function isZeroTime(time) {
    return time === '0' || time === '0s' || time === '0ms';
  }

  function computedTransform(el) {
    var style = window.getComputedStyle(el, null);
    return style.webkitTransform || style.transform || 'none';
  }

  function iScroll(el, options) {
    var that = this, style, i;
    that.element = typeof el === 'object' ? el : document.getElementById(el);
    that.wrapper = that.element.parentNode;

    style = that.element.style;
    style.webkitTransitionProperty = '-webkit-transform';
    style.webkitTransitionTimingFunction = 'cubic-bezier(0,0,0.25,1)';
    style.webkitTransitionDuration = cssTime('0');
    style.webkitTransform = translateOpen + '0,0' + translateClose;

    that.x = 0;
    that.y = 0;
    that.enabled = true;
    that.scrolling = false;
    that.moved = false;
    that.dist = 0;
    // A tap right after the scroller is made counts as the second tap of a
    // double tap, as does one soon after any touch end.
    that.newDate = Date.now();
    that.oldDate = that.newDate;

    that.options = {
      bounce: has3d,
      momentum: has3d,
      checkDOMChanges: true,
      topOnDOMChanges: false,
      hScrollbar: has3d,
      vScrollbar: has3d,
      fadeScrollbar: isIphone || isIpad || !isTouch,
      shrinkScrollbar: isIphone || isIpad || !isTouch,
      desktopCompatibility: false,
      overflow: 'hidden',
      snap: false
    };
    if (typeof options === 'object' && options !== null) {
      for (i in options) that.options[i] = options[i];
    }
    if (that.options.desktopCompatibility) that.options.overflow = 'hidden';
    that.wrapper.style.overflow = that.options.overflow;

    that.refresh();

    window.addEventListener('onorientationchange' in window ? 'orientationchange' : 'resize', that, false);
    if (isTouch || that.options.desktopCompatibility) {
      that.element.addEventListener(START_EVENT, that, activeListener);
      that.element.addEventListener(MOVE_EVENT, that, activeListener);
      that.element.addEventListener(END_EVENT, that, false);
    }
    // A touch screen that is not a phone's usually has a mouse or trackpad
    // beside it; a phone's user agent without touch (a desktop browser
    // showing the page as a phone's) has the mouse only.
    that.withMouse = isTouch && (!hasTouch || (!isIphone && !isAndroid)) && that.options.desktopCompatibility;
    if (that.withMouse) {
      that.element.addEventListener('mousedown', that, false);
      that.element.addEventListener('mousemove', that, false);
      that.element.addEventListener('mouseup', that, false);
    }
    // The click a browser makes of a mouse drag is no tap on what lay under
    // it; caught on the window, before any listener of the page's.
    if (!isTouch || that.withMouse) window.addEventListener('click', that, true);
    if (that.options.checkDOMChanges) that.watchContent();
  }

  iScroll.prototype = {
    handleEvent: function (e) {
      switch (e.type) {
        case START_EVENT: this.touchStart(e); break;
        case MOVE_EVENT: this.touchMove(e); break;
        case END_EVENT: this.touchEnd(e); break;
        // Mouse events beside touch ones; those a browser makes up after a
        // touch are no second gesture.
        case 'mousedown': if (!this.afterTouch()) this.touchStart(e); break;
        case 'mousemove': if (!this.afterTouch()) this.touchMove(e); break;
        case 'mouseup': if (!this.afterTouch()) this.touchEnd(e); break;
        case 'click':
          if (!this.element.contains(e.target)) break;
          if (this.draggedByMouse && !e._fake) {
            e.preventDefault();
            e.stopPropagation();
          }
          this.draggedByMouse = false;
          break;
        case 'webkitTransitionEnd':
        case 'transitionend': this.transitionEnd(e); break;
        case 'orientationchange':
        case 'resize': this.refresh(); break;
        case 'DOMSubtreeModified': if (e.target.parentNode === this.element) this.contentChanged(); break;
      }
    },

    afterTouch: function () {
      return this.lastTouch !== undefined && Date.now() - this.lastTouch < 1000;
    },

    // Mutation events no longer fire in current browsers; an observer of
    // the element's children (and of their children, where the list keeps
    // its rows) brings the same refresh. A size that changes with no node
    // added or removed (a row grown, a text changed) refreshes the limits too.
    watchContent: function () {
      var that = this;
      if (window.ResizeObserver) {
        that.resizeObserver = new ResizeObserver(function () { that.refreshSoon(); });
        that.resizeObserver.observe(that.element);
        that.resizeObserver.observe(that.wrapper);
      }
      if (!window.MutationObserver) {
        that.element.addEventListener('DOMSubtreeModified', that, false);
        return;
      }
      that.observer = new MutationObserver(function (records) {
        for (var i = 0; i < records.length; i++) {
          var target = records[i].target;
          if (target === that.element || target.parentNode === that.element) {
            that.contentChanged();
            return;
          }
        }
      });
      that.observer.observe(that.element, { childList: true, subtree: true });
    },

    contentChanged: function () {
      var that = this;
      that.refreshSoon();
      if (that.options.topOnDOMChanges && (that.x !== 0 || that.y !== 0)) that.scrollTo(0, 0, '0');
    },

    refreshSoon: function () {
      var that = this;
      if (!that.refreshTimer) {
        that.refreshTimer = setTimeout(function () {
          that.refreshTimer = null;
          that.refresh();
        }, 0);
      }
    },

    refresh: function () {
      var that = this, resetX = that.x, resetY = that.y, snap;
      that.scrollWidth = that.wrapper.clientWidth;
      that.scrollHeight = that.wrapper.clientHeight;
      that.scrollerWidth = that.element.offsetWidth;
      that.scrollerHeight = that.element.offsetHeight;
      that.maxScrollX = that.scrollWidth - that.scrollerWidth;
      that.maxScrollY = that.scrollHeight - that.scrollerHeight;
      that.directionX = 0;
      that.directionY = 0;

      if (that.scrollX) {
        if (that.maxScrollX >= 0) resetX = 0;
        else if (that.x < that.maxScrollX) resetX = that.maxScrollX;
      }
      if (that.scrollY) {
        if (that.maxScrollY >= 0) resetY = 0;
        else if (that.y < that.maxScrollY) resetY = that.maxScrollY;
      }
      if (that.options.snap) {
        that.maxPageX = -Math.floor(that.maxScrollX / that.scrollWidth);
        that.maxPageY = -Math.floor(that.maxScrollY / that.scrollHeight);
        snap = that.snap(resetX, resetY);
        resetX = snap.x;
        resetY = snap.y;
      }
      if (resetX !== that.x || resetY !== that.y) {
        that.setTransitionTime('0');
        that.setPosition(resetX, resetY, true);
      }

      that.scrollX = that.scrollerWidth > that.scrollWidth;
      // Vertical scrolling stays on whenever horizontal scrolling is off.
      that.scrollY = !that.scrollX || that.scrollerHeight > that.scrollHeight;

      if (that.options.hScrollbar && that.scrollX) {
        that.scrollBarX = that.scrollBarX ||
          new ScrollBar('horizontal', that.wrapper, that.options.fadeScrollbar, that.options.shrinkScrollbar);
        that.scrollBarX.init(that.scrollWidth, that.scrollerWidth);
      } else if (that.scrollBarX) {
        that.scrollBarX = that.scrollBarX.remove();
      }
      if (that.options.vScrollbar && that.scrollY && that.scrollerHeight > that.scrollHeight) {
        that.scrollBarY = that.scrollBarY ||
          new ScrollBar('vertical', that.wrapper, that.options.fadeScrollbar, that.options.shrinkScrollbar);
        that.scrollBarY.init(that.scrollHeight, that.scrollerHeight);
      } else if (that.scrollBarY) {
        that.scrollBarY = that.scrollBarY.remove();
      }
    },

    setPosition: function (x, y, hideScrollBars) {
      var that = this;
      that.x = x;
      that.y = y;
      that.element.style.webkitTransform = translateOpen + x + 'px,' + y + 'px' + translateClose;
      if (!hideScrollBars) {
        if (that.scrollBarX) that.scrollBarX.setPosition(x);
        if (that.scrollBarY) that.scrollBarY.setPosition(y);
      }
    },

    setTransitionTime: function (time) {
      var that = this, frameTime = has3d && that.options.fadeScrollbar ? '300ms' : '0s';
      time = cssTime(time);
      that.element.style.webkitTransitionDuration = time;
      if (that.scrollBarX) {
        that.scrollBarX.bar.style.webkitTransitionDuration = time;
        that.scrollBarX.frame.style.webkitTransitionDuration = frameTime;
      }
      if (that.scrollBarY) {
        that.scrollBarY.bar.style.webkitTransitionDuration = time;
        that.scrollBarY.frame.style.webkitTransitionDuration = frameTime;
      }
    },

    touchStart: function (e) {
      if (e.changedTouches) this.lastTouch = Date.now();
      this.draggedByMouse = false;
      var that = this, source = e.srcElement || e.target, tag = source && source.tagName, matrix, point;

      // Form fields keep the browser's own touch handling (focus, keyboard,
      // pickers, and the click of a tap); anything else would start it.
      that.fieldTouched = tag === 'SELECT' || tag === 'INPUT' || tag === 'TEXTAREA';
      if (!that.fieldTouched) cancel(e);
      e.stopPropagation();
      if (!that.enabled) return;

      that.scrolling = true;
      that.moved = false;
      that.dist = 0;
      that.setTransitionTime('0');

      // A touch stops a running animation where it is. Touch points may lie
      // between pixels and the computed matrix rounds them, so a position
      // within half a pixel counts as at rest.
      if ((that.options.momentum || that.options.snap) && CSSMatrix) {
        matrix = new CSSMatrix(computedTransform(that.element));
        if (Math.abs(matrix.e - that.x) > 0.5 || Math.abs(matrix.f - that.y) > 0.5) {
          that.stopWaitingForTransition();
          that.setPosition(matrix.e, matrix.f);
          that.moved = true;
        }
      }

      // A mouse may be let go outside the content, which then hears no end
      // and would follow the pointer on: the window hears the whole drag.
      if (!e.changedTouches) that.followMouse(true);

      point = e.changedTouches ? e.changedTouches[0] : e;
      that.touchStartX = point.pageX;
      that.touchStartY = point.pageY;
      that.scrollStartX = that.x;
      that.scrollStartY = that.y;
      that.scrollStartTime = e.timeStamp;
      that.directionX = 0;
      that.directionY = 0;
    },

    touchMove: function (e) {
      if (!this.scrolling) return;
      var that = this,
        point = e.changedTouches ? e.changedTouches[0] : e,
        leftDelta = that.scrollX ? point.pageX - that.touchStartX : 0,
        topDelta = that.scrollY ? point.pageY - that.touchStartY : 0,
        newX = that.x + leftDelta,
        newY = that.y + topDelta;

      cancel(e);
      e.stopPropagation();
      that.touchStartX = point.pageX;
      that.touchStartY = point.pageY;

      // Beyond an edge the content follows at a third of the finger's speed.
      if (newX >= 0 || newX < that.maxScrollX) {
        newX = that.options.bounce ? Math.round(that.x + leftDelta / 3)
          : (newX >= 0 || that.maxScrollX >= 0) ? 0 : that.maxScrollX;
      }
      if (newY >= 0 || newY < that.maxScrollY) {
        newY = that.options.bounce ? Math.round(that.y + topDelta / 3)
          : (newY >= 0 || that.maxScrollY >= 0) ? 0 : that.maxScrollY;
      }

      // The first five pixels never move the content, so a shaky tap stays a tap.
      if (that.dist > 5) {
        that.setPosition(newX, newY);
        that.moved = true;
        that.directionX = leftDelta > 0 ? -1 : 1;
        that.directionY = topDelta > 0 ? -1 : 1;
      } else {
        that.dist += Math.abs(leftDelta) + Math.abs(topDelta);
      }
    },

    // Window listeners that run before the content's own; the content's
    // move handler stops the event, so no move counts twice.
    followMouse: function (on) {
      var change = on ? window.addEventListener : window.removeEventListener;
      change.call(window, 'mousemove', this, true);
      change.call(window, 'mouseup', this, true);
    },

    touchEnd: function (e) {
      if (e.changedTouches) this.lastTouch = Date.now();
      else this.followMouse(false);
      // The list sets this page flag while its own click handler runs (and
      // leaves it set when that handler submits the page).
      if (typeof disabletouchend !== 'undefined' && disabletouchend) {
        disabletouchend = false;
        return;
      }

      var that = this, time = e.timeStamp - that.scrollStartTime,
        newX = that.x, newY = that.y, newDuration = 0,
        bounce = that.options.bounce, momentumX, momentumY, snap;

      if (!that.scrolling) return;
      that.scrolling = false;

      that.oldDate = that.newDate;
      that.newDate = eventTime(e);
      that.draggedByMouse = that.moved && !e.changedTouches;

      if (!that.moved) {
        that.resetPosition();
        // A second tap within 350 ms gives no second click. A form field
        // has the browser's own click already: a second one would tick a
        // checkbox twice.
        if (that.newDate - that.oldDate > 350) {
          if (e.changedTouches && !that.fieldTouched) that.click(e);
          return;
        }
      }

      if (!that.options.snap && time > 250) {
        that.resetPosition();
        return;
      }

      if (that.options.momentum) {
        momentumX = that.scrollX
          ? that.momentum(that.x - that.scrollStartX, time,
            bounce ? -that.x + that.scrollWidth / 5 : -that.x,
            bounce ? that.x + that.scrollerWidth - that.scrollWidth + that.scrollWidth / 5
              : that.x + that.scrollerWidth - that.scrollWidth)
          : { dist: 0, time: 0 };
        momentumY = that.scrollY
          ? that.momentum(that.y - that.scrollStartY, time,
            bounce ? -that.y + that.scrollHeight / 5 : -that.y,
            bounce ? (that.maxScrollY < 0 ? that.y + that.scrollerHeight - that.scrollHeight : 0) + that.scrollHeight / 5
              : that.y + that.scrollerHeight - that.scrollHeight)
          : { dist: 0, time: 0 };
        newDuration = Math.max(Math.max(momentumX.time, momentumY.time), 1);
        newX = that.x + momentumX.dist;
        newY = that.y + momentumY.dist;
      }

      if (that.options.snap) {
        snap = that.snap(newX, newY);
        newX = snap.x;
        newY = snap.y;
        newDuration = Math.max(snap.time, newDuration);
      }

      that.scrollTo(newX, newY, newDuration + 'ms');
    },

    // The browser makes no click of a touch whose start was cancelled, so a
    // tap gets one of ours on the element it touched.
    click: function (e) {
      var point = e.changedTouches[0], target = point.target, focused = document.activeElement, ev;
      while (target && target.nodeType !== 1) target = target.parentNode;
      if (!target) return;
      // Nor does it move the focus: the field being typed in is left first,
      // as a tap leaves it, so that its blur handler (where an edit queues
      // its text for the server) runs before the click's.
      if (focused && focused !== target && !focused.contains(target) && /^(INPUT|TEXTAREA|SELECT)$/.test(focused.tagName)) {
        focused.blur();
      }
      target.style.pointerEvents = 'auto';
      ev = document.createEvent('MouseEvents');
      ev.initMouseEvent('click', true, true, e.view, 1,
        point.screenX, point.screenY, point.clientX, point.clientY,
        e.ctrlKey, e.altKey, e.shiftKey, e.metaKey, 0, null);
      ev._fake = true;
      target.dispatchEvent(ev);
    },

    transitionEnd: function (e) {
      // A row's own transition bubbles up here too; only the content's
      // move is the end of the animation.
      if (e.target !== this.element) return;
      this.stopWaitingForTransition();
      this.resetPosition();
    },

    // The end of a glide is heard on the content element in both spellings:
    // a browser sends the prefixed one only where nothing on its way listens
    // for the unprefixed one, which a page may well do. The first that
    // arrives ends the wait.
    waitForTransition: function () {
      this.element.addEventListener('transitionend', this, false);
      this.element.addEventListener('webkitTransitionEnd', this, false);
    },

    stopWaitingForTransition: function () {
      this.element.removeEventListener('transitionend', this, false);
      this.element.removeEventListener('webkitTransitionEnd', this, false);
    },

    resetPosition: function () {
      var that = this,
        resetX = that.x >= 0 ? 0 : that.x < that.maxScrollX ? that.maxScrollX : that.x,
        resetY = that.y >= 0 || that.maxScrollY > 0 ? 0 : that.y < that.maxScrollY ? that.maxScrollY : that.y;

      if (resetX !== that.x || resetY !== that.y) {
        that.scrollTo(resetX, resetY);
        return;
      }
      if (that.moved) {
        that.onScrollEnd();
        that.moved = false;
      }
      if (that.scrollBarX) that.scrollBarX.hide();
      if (that.scrollBarY) that.scrollBarY.hide();
    },

    snap: function (x, y) {
      var that = this, time;

      if (that.directionX > 0) x = Math.floor(x / that.scrollWidth);
      else if (that.directionX < 0) x = Math.ceil(x / that.scrollWidth);
      else x = Math.round(x / that.scrollWidth);
      that.pageX = -x;
      x = x * that.scrollWidth;
      if (x > 0) x = that.pageX = 0;
      if (x < that.maxScrollX) {
        that.pageX = that.maxPageX;
        x = that.maxScrollX;
      }

      if (that.directionY > 0) y = Math.floor(y / that.scrollHeight);
      else if (that.directionY < 0) y = Math.ceil(y / that.scrollHeight);
      else y = Math.round(y / that.scrollHeight);
      that.pageY = -y;
      y = y * that.scrollHeight;
      if (y > 0) y = that.pageY = 0;
      if (y < that.maxScrollY) {
        that.pageY = that.maxPageY;
        y = that.maxScrollY;
      }

      // A whole page takes 500 ms.
      time = Math.round(Math.max(
        Math.abs(that.x - x) / that.scrollWidth * 500,
        Math.abs(that.y - y) / that.scrollHeight * 500));
      return { x: x, y: y, time: time };
    },

    scrollTo: function (destX, destY, runtime) {
      var that = this;
      if (that.x === destX && that.y === destY) {
        that.resetPosition();
        return;
      }
      that.moved = true;
      that.setTransitionTime(runtime || '350ms');
      that.setPosition(destX, destY);
      if (isZeroTime(runtime)) {
        that.resetPosition();
      } else {
        // The limits are checked again once the animation has ended.
        that.waitForTransition();
      }
    },

    scrollToElement: function (el, runtime) {
      var that = this, x, y;
      if (typeof el === 'string') el = that.element.querySelector(el);
      if (!el) return;
      x = that.scrollX ? -el.offsetLeft : 0;
      y = that.scrollY ? -el.offsetTop : 0;
      if (x >= 0) x = 0;
      else if (x < that.maxScrollX) x = that.maxScrollX;
      if (y >= 0) y = 0;
      else if (y < that.maxScrollY) y = that.maxScrollY;
      that.scrollTo(x, y, runtime);
    },

    scrollToPage: function (pageX, pageY, runtime) {
      var that = this, snap;
      if (!that.options.snap) {
        that.pageX = -Math.round(that.x / that.scrollWidth);
        that.pageY = -Math.round(that.y / that.scrollHeight);
      }
      if (pageX === 'next') pageX = ++that.pageX;
      else if (pageX === 'prev') pageX = --that.pageX;
      if (pageY === 'next') pageY = ++that.pageY;
      else if (pageY === 'prev') pageY = --that.pageY;
      snap = that.snap(-pageX * that.scrollWidth, -pageY * that.scrollHeight);
      that.scrollTo(snap.x, snap.y, runtime || '500ms');
    },

    // Distance and time of the glide after a flick, kept within the room
    // left towards the edge it heads for.
    momentum: function (dist, time, maxDistUpper, maxDistLower) {
      var friction = 2.5, deceleration = 1.2, speed, newDist;
      // No distance (a tap) or no time gives no glide, not NaN.
      if (dist === 0 || !(time > 0)) return { dist: 0, time: 0 };
      speed = Math.abs(dist) / time * 1000;
      newDist = speed * speed / friction / 1000;
      if (dist > 0 && newDist > maxDistUpper) {
        speed = speed * maxDistUpper / newDist / friction;
        newDist = maxDistUpper;
      } else if (dist < 0 && newDist > maxDistLower) {
        speed = speed * maxDistLower / newDist / friction;
        newDist = maxDistLower;
      }
      newDist = newDist * (dist < 0 ? -1 : 1);
      return { dist: Math.round(newDist), time: Math.round(speed / deceleration) };
    },

    onScrollEnd: function () {},

    destroy: function (full) {
      var that = this;
      window.removeEventListener('onorientationchange' in window ? 'orientationchange' : 'resize', that, false);
      that.element.removeEventListener(START_EVENT, that, false);
      that.element.removeEventListener(MOVE_EVENT, that, false);
      that.element.removeEventListener(END_EVENT, that, false);
      if (that.withMouse) {
        that.element.removeEventListener('mousedown', that, false);
        that.element.removeEventListener('mousemove', that, false);
        that.element.removeEventListener('mouseup', that, false);
      }
      window.removeEventListener('click', that, true);
      that.followMouse(false);
      that.stopWaitingForTransition();
      if (that.options.checkDOMChanges) {
        if (that.resizeObserver) that.resizeObserver.disconnect();
        if (that.observer) that.observer.disconnect();
        else that.element.removeEventListener('DOMSubtreeModified', that, false);
      }
      clearTimeout(that.refreshTimer);
      that.refreshTimer = null;
      if (that.scrollBarX) that.scrollBarX = that.scrollBarX.remove();
      if (that.scrollBarY) that.scrollBarY = that.scrollBarY.remove();
      if (full && that.wrapper.parentNode) that.wrapper.parentNode.removeChild(that.wrapper);
      return null;
    }
  };

  // A scroll bar: a frame along one edge of the wrapper and the bar inside it.
  function ScrollBar(dir, wrapper, fade, shrink) {
    var that = this, horizontal = dir === 'horizontal';
    that.dir = dir;
    that.horizontal = horizontal;
    that.fade = fade;
    that.shrink = shrink;
    that.uid = ++uid;

    that.frame = document.createElement('div');
    // A plain rounded bar: no CSS canvas mask, which only one engine ever
    // had and which it is removing.
    that.frame.style.cssText = 'position:absolute;z-index:10;pointer-events:none;overflow:hidden;opacity:0;' +
      '-webkit-transition-duration:' + (fade ? '300ms' : '0s') + ';-webkit-transition-delay:0s;' +
      '-webkit-transition-property:opacity;' +
      (horizontal ? 'bottom:2px;left:2px;right:7px;height:5px' : 'top:2px;right:2px;bottom:7px;width:5px;');

    that.bar = document.createElement('div');
    that.bar.style.cssText = 'position:absolute;top:0;left:0;' +
      '-webkit-transition-timing-function:cubic-bezier(0,0,0.25,1);pointer-events:none;' +
      '-webkit-transition-duration:0s;-webkit-transition-delay:0s;' +
      '-webkit-transition-property:-webkit-transform;z-index:10;background:rgba(0,0,0,0.5);' +
      '-webkit-transform:' + translateOpen + '0,0' + translateClose + ';' +
      (horizontal ? '-webkit-border-radius:3px 2px;min-width:6px;min-height:5px'
        : '-webkit-border-radius:2px 3px;min-width:5px;min-height:6px');

    that.frame.appendChild(that.bar);
    wrapper.appendChild(that.frame);
  }

  ScrollBar.prototype = {
    // scroll is the wrapper's length along the bar, size the content's.
    init: function (scroll, size) {
      var that = this, length = that.horizontal ? that.frame.offsetWidth : that.frame.offsetHeight;
      that.maxSize = length;
      that.size = Math.max(Math.round(that.maxSize * that.maxSize / size), 6);
      that.maxScroll = that.maxSize - that.size;
      that.toWrapperProp = that.maxScroll / (scroll - size);
      that.bar.style[that.horizontal ? 'width' : 'height'] = that.size + 'px';
    },


    setPosition: function (pos) {
      var that = this;
      if (that.frame.style.opacity !== '1') that.show();
      pos = Math.round(that.toWrapperProp * pos);
      // Beyond an edge the bar is pushed out of its frame (it looks shorter),
      // but at least 6 px of it stay in sight.
      if (pos < 0) {
        pos = that.shrink ? pos + pos * 3 : 0;
        if (that.size + pos < 7) pos = -that.size + 6;
      } else if (pos > that.maxScroll) {
        pos = that.shrink ? pos + (pos - that.maxScroll) * 3 : that.maxScroll;
        if (that.size + that.maxScroll - pos < 7) pos = that.size + that.maxScroll - 6;
      }
      that.bar.style.webkitTransform = translateOpen + (that.horizontal ? pos + 'px,0' : '0,' + pos + 'px') +
        translateClose;
    },

    show: function () {
      if (has3d) this.frame.style.webkitTransitionDelay = '0s';
      this.frame.style.opacity = '1';
    },

    hide: function () {
      if (has3d) this.frame.style.webkitTransitionDelay = '350ms';
      this.frame.style.opacity = '0';
    },

    remove: function () {
      if (this.frame.parentNode) this.frame.parentNode.removeChild(this.frame);
      return null;
    }
  };

  window.iScroll = iScroll;
})();

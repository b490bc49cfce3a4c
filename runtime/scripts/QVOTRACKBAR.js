// Trackbar dragging. The trackbar's markup calls the touch methods on its
// thumb; a mouse press on the thumb of the last trackbar rendered drags it
// through Drag. Each trackbar points document.trackbarObj at its own
// descriptor ({ID, Width, ThumbPosition}) before the page has loaded and
// again when a finger touches it.

docReady = function (callback) {
	document.addEventListener("DOMContentLoaded", callback);
};

docReady(function () {
	getStyle = function (element, property) {
		return document.defaultView.getComputedStyle(element, null).getPropertyValue(property.toLowerCase());
	};

	// Pages may set offsetleft to shift the pointer; by default it is none.
	if (typeof offsetleft == "undefined") offsetleft = 0;
	if (!Element.prototype.addClass) {
		Element.prototype.addClass = function (name) {
			this.classList.add(name);
		};
	}
	if (!Element.prototype.removeClass) {
		Element.prototype.removeClass = function (name) {
			this.classList.remove(name);
		};
	}

	// Mouse drag of an element between limits. hmode/vmode: the left/top
	// edge is the reference (false: the right/bottom edge).
	Drag = {
		obj: null,
		x: 0,
		y: 0,

		init: function (elem, elemParent, minX, maxX, minY, maxY, bSwapHorzRef, bSwapVertRef) {
			elem.onmousedown = Drag.start;
			elem.hmode = !bSwapHorzRef;
			elem.vmode = !bSwapVertRef;
			elem.root = elemParent != null ? elemParent : elem;
			var root = elem.root;
			var horz = elem.hmode ? "left" : "right";
			var vert = elem.vmode ? "top" : "bottom";
			// Later reads take the position from the inline style.
			if (isNaN(parseInt(root.style[horz], 10))) root.style[horz] = getStyle(root, horz);
			if (isNaN(parseInt(root.style[vert], 10))) root.style[vert] = getStyle(root, vert);
			elem.minX = typeof minX != "undefined" ? minX : null;
			elem.maxX = typeof maxX != "undefined" ? maxX : null;
			elem.minY = typeof minY != "undefined" ? minY : null;
			elem.maxY = typeof maxY != "undefined" ? maxY : null;
			root.onDragStart = function () {};
			root.onDragEnd = function () {};
			root.onDrag = function () {};
		},

		// The reference edges of the dragged element, as integers.
		position: function (o) {
			return {
				x: parseInt(o.hmode ? o.root.style.left : o.root.style.right, 10),
				y: parseInt(o.vmode ? o.root.style.top : o.root.style.bottom, 10)
			};
		},

		start: function (e) {
			var o = Drag.obj = this;
			e = Drag.fixE(e);
			var p = Drag.position(o);
			Drag.y = p.y;
			Drag.x = p.x;
			o.root.onDragStart(Drag.x, Drag.y);
			o.lastMouseX = e.clientX + offsetleft;
			o.lastMouseY = e.clientY + offsetleft;
			if (o.hmode) {
				if (o.minX !== null) o.minMouseX = o.lastMouseX - Drag.x + o.minX;
				if (o.maxX !== null) o.maxMouseX = o.minMouseX + o.maxX - o.minX;
			} else {
				if (o.minX !== null) o.maxMouseX = -o.minX + o.lastMouseX + Drag.x;
				if (o.maxX !== null) o.minMouseX = -o.maxX + o.lastMouseX + Drag.x;
			}
			if (o.vmode) {
				if (o.minY !== null) o.minMouseY = o.lastMouseY - Drag.y + o.minY;
				if (o.maxY !== null) o.maxMouseY = o.minMouseY + o.maxY - o.minY;
			} else {
				if (o.minY !== null) o.maxMouseY = -o.minY + o.lastMouseY + Drag.y;
				if (o.maxY !== null) o.minMouseY = -o.maxY + o.lastMouseY + Drag.y;
			}
			document.onmousemove = Drag.drag;
			document.onmouseup = Drag.end;
			return false;
		},

		drag: function (e) {
			e = Drag.fixE(e);
			var o = Drag.obj;
			var ex = e.clientX + offsetleft;
			var ey = e.clientY + offsetleft;
			var p = Drag.position(o);
			Drag.x = p.x;
			Drag.y = p.y;
			if (o.minX !== null) ex = o.hmode ? Math.max(ex, o.minMouseX) : Math.min(ex, o.maxMouseX);
			if (o.maxX !== null) ex = o.hmode ? Math.min(ex, o.maxMouseX) : Math.max(ex, o.minMouseX);
			if (o.minY !== null) ey = o.vmode ? Math.max(ey, o.minMouseY) : Math.min(ey, o.maxMouseY);
			if (o.maxY !== null) ey = o.vmode ? Math.min(ey, o.maxMouseY) : Math.max(ey, o.minMouseY);
			var nx = Drag.x + (ex - o.lastMouseX) * (o.hmode ? 1 : -1);
			var ny = Drag.y + (ey - o.lastMouseY) * (o.vmode ? 1 : -1);
			o.root.style[o.hmode ? "left" : "right"] = nx + "px";
			o.root.style[o.vmode ? "top" : "bottom"] = ny + "px";
			o.lastMouseX = ex;
			o.lastMouseY = ey;
			// The handlers read where the element is now, not where it was.
			Drag.x = nx;
			Drag.y = ny;
			o.root.onDrag(nx, ny);
			return false;
		},

		end: function () {
			document.onmousemove = null;
			document.onmouseup = null;
			var o = Drag.obj;
			var p = Drag.position(o);
			o.root.onDragEnd(p.x, p.y);
			Drag.obj = null;
		},

		fixE: function (e) {
			if (typeof e == "undefined") e = window.event;
			if (typeof e.elemX == "undefined") e.elemX = e.offsetX;
			if (typeof e.elemY == "undefined") e.elemY = e.offsetY;
			return e;
		}
	};

	// Wires Drag to the thumb of the current trackbar (the selector is kept
	// for callers; the descriptor names the elements).
	Slider = function (selector, opts) {
		var obj = document.trackbarObj;
		var thumb = document.getElementById(obj.ID + "Thumb");
		var track = document.getElementById(obj.ID + "Slider");
		if (!thumb || !track) return;
		var length = parseInt(getStyle(track, "width"), 10) - parseInt(getStyle(track, "padding-right"), 10) -
			parseInt(getStyle(track, "border-right-width"), 10);
		var thumbWidth = parseInt(getStyle(thumb, "width"), 10);
		Drag.init(thumb, null, 0, length - thumbWidth, opts.top, opts.top);
		if (opts.onDrag) {
			thumb.onDrag = function () {
				thumb.addClass("hover");
				opts.onDrag();
			};
		}
		if (opts.onDragEnd) {
			thumb.onDragEnd = function () {
				thumb.removeClass("hover");
				opts.onDragEnd();
			};
		}
	};

	// Without touch events (a desktop browser, or one showing the page as a
	// phone's), a mouse press on any thumb runs that trackbar's own touch
	// handlers: the thumb follows the pointer, the developer's lines run and
	// the server hears of it, as from a finger. Beside a touch screen the
	// mouse keeps Drag's path below.
	if (!("ontouchstart" in window) && !(navigator.maxTouchPoints > 0)) {
		var pressed = null;
		// Such a browser compiles no touch attributes, so their text is run.
		var runTouch = function (type, e) {
			var handler = pressed[type];
			if (typeof handler != "function") {
				var text = pressed.getAttribute(type);
				if (!text) return;
				handler = new Function("event", text);
			}
			handler.call(pressed, {
				type: type.substring(2),
				target: pressed,
				touches: [{ pageX: e.pageX, pageY: e.pageY, clientX: e.clientX, clientY: e.clientY }],
				cancelable: e.cancelable,
				preventDefault: function () { e.preventDefault(); },
				stopPropagation: function () { e.stopPropagation(); }
			});
		};
		document.addEventListener("mousedown", function (e) {
			var el = e.target;
			if (e.button !== 0 || !el.getAttribute || el.getAttribute("CODE") !== "IWTRACKBAR" || !el.getAttribute("ontouchmove")) return;
			// Drag's handler on the thumb must not move it a second time.
			e.preventDefault();
			e.stopPropagation();
			pressed = el;
			runTouch("ontouchstart", e);
		}, true);
		document.addEventListener("mousemove", function (e) {
			if (pressed) runTouch("ontouchmove", e);
		}, true);
		document.addEventListener("mouseup", function (e) {
			if (!pressed) return;
			runTouch("ontouchend", e);
			pressed = null;
		}, true);
	}

	obj = document.trackbarObj;
	// A page without a trackbar has nothing to wire.
	if (!obj) return;
	rgbColor = [obj.ThumbPosition];

	Element.prototype.setColorFromSlider = function () {
		obj = document.trackbarObj;
		var x = Math.min(Drag.x, obj.Width);
		rgbColor[0] = x;
		FindElem(obj.ID + "_INPUT").value = String(rgbColor[0]);
		this.style.cssText += "-webkit-background-size:" + (x + 1) + "px 9px, 100% 9px";
	};

	Slider("#" + obj.ID + "Slider", {
		onDrag: function () {
			obj = document.trackbarObj;
			document.getElementById(obj.ID + "Slider").setColorFromSlider();
		},
		onDragEnd: function () {},
		top: -6
	});

	// Touch: the thumb's left edge follows the finger along the track.
	Element.prototype.setupSliderTouch = function (event) {
		obj = document.trackbarObj;
		// No page scrolling or zooming while the thumb is dragged (a move the
		// browser no longer lets us cancel is left alone, without a warning).
		if (event.cancelable !== false) event.preventDefault();
		curX = event.touches[0].pageX;
		for (tempEl = this.parentNode.parentNode; tempEl; tempEl = tempEl.offsetParent) {
			if (tempEl.style.position != "relative") curX -= tempEl.offsetLeft;
		}
		// Whole pixels: a scaled page gives fractional coordinates, and the
		// server reads the field as an integer.
		curX = Math.round(curX);
		if (curX <= 0) curX = 0;
		else if (curX > obj.Width) curX = obj.Width;
	};

	Element.prototype.updateSliderTouch = function () {
		obj = document.trackbarObj;
		this.style.left = curX + "px";
		rgbColor[0] = curX;
		document.getElementById(obj.ID + "Slider").style.cssText +=
			"-webkit-background-size:" + (curX + 1) + "px 9px, 100% 9px";
		FindElem(obj.ID + "_INPUT").value = String(rgbColor[0]);
	};
});

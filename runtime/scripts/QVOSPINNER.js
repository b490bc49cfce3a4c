// The spinning wheel of the spinner control: wheels of items under a glass
// frame, turned by the finger, thrown and slowed down, snapped to whole
// items. When a wheel comes to rest, the selected keys go into the control's
// hidden field and the control's two hooks run. Defines SpinningWheel and
// the colour text helpers HexToR, HexToG, HexToB and cutHex.
(function () {
	'use strict';

	// The frame cancels the page's own scrolling while a wheel turns, so its
	// listeners must not be passive; the document's never cancel anything.
	var ACTIVE = { passive: false },
		PASSIVE = { passive: true },
		CSSMatrix = window.DOMMatrix || window.WebKitCSSMatrix,
		// Without touch events (a desktop browser, or one showing the page as
		// a phone's) the wheels turn by mouse drag instead.
		HAS_TOUCH = 'ontouchstart' in window || navigator.maxTouchPoints > 0,
		FRAME_HEIGHT = 214,
		SIDE = 11,
		RADIUS = 7;

	function cutHex(h) {
		h = String(h);
		return h.charAt(0) === '#' ? h.substring(1, 7) : h.substring(0, 6);
	}

	function HexToR(h) { return parseInt(cutHex(h).substring(0, 2), 16); }
	function HexToG(h) { return parseInt(cutHex(h).substring(2, 4), 16); }
	function HexToB(h) { return parseInt(cutHex(h).substring(4, 6), 16); }

	// A part of the band is left out for an empty text, and for a text that
	// is no colour at all (a control colour of "none" arrives as a word).
	function isColor(h) {
		return /^#?[0-9a-fA-F]{6}$/.test(String(h || ''));
	}

	function rgba(h, alpha) {
		return 'rgba(' + HexToR(h) + ',' + HexToG(h) + ',' + HexToB(h) + ',' + alpha + ')';
	}

	function SpinningWheel(id, width, selcolor, selcolorm, selcolorb, mindex, dindex, yindex) {
		this.cellHeight = 44;
		this.friction = 0.003;
		this.slotData = [];
		this.id = id;
		this.width = width;
		this.cescrolled = null;
		this.ajaxcall = null;
		this.selcolor = selcolor;
		this.selcolorm = selcolorm;
		this.selcolorb = selcolorb;
		this.keys = null;
		this.values = null;
		this.mindex = mindex;
		this.dindex = dindex;
		this.yindex = yindex;
		this.reset();
		this.startY = 0;
		this.scrollStartY = 0;
		this.scrollStartTime = 0;
	}

	SpinningWheel.prototype = {
		constructor: SpinningWheel,

		handleEvent: function (e) {
			var onFrame = e.currentTarget === this.swFrame;
			switch (e.type) {
			case 'touchstart':
				if (onFrame) {
					this.lockScreen(e);
					this.scrollStart(e);
				}
				break;
			case 'touchmove':
				if (onFrame) {
					this.lockScreen(e);
					this.scrollMove(e);
				}
				break;
			// A cancelled touch (a call, a system gesture) ends the turn like a
			// lifted finger, so that the wheel still comes to rest on an item.
			case 'touchend':
			case 'touchcancel':
				if (onFrame) {
					this.scrollEnd(e);
					this.delevents();
				}
				this.addevents();
				break;
			case 'mousedown':
				if (onFrame && e.button === 0) {
					this.lockScreen(e);
					this.scrollStart(e);
				}
				break;
			case 'mousemove':
				this.lockScreen(e);
				this.scrollMove(e);
				break;
			case 'mouseup':
				this.scrollEnd(e);
				break;
			case 'transitionend':
				if (e.currentTarget === this.swWrapper) this.destroy();
				else if (e.target === e.currentTarget) this.settle(e.currentTarget.slotPosition);
				break;
			}
		},

		lockScreen: function (e) {
			e.preventDefault();
			e.stopPropagation();
		},

		reset: function () {
			this.slotEl = [];
			this.activeSlot = null;
			this.swWrapper = null;
			this.swSlotWrapper = null;
			this.swSlots = null;
			this.swFrame = null;
		},

		addSlot: function (values, style, defaultValue) {
			var classes = String(style || '').split(' ').map(function (part) { return 'sw-' + part; });
			this.slotData.push({ values: values, style: classes.join(' '), defaultValue: defaultValue });
		},

		calculateSlotsWidth: function () {
			for (var i = 0; i < this.slotEl.length; i++) this.slotEl[i].slotWidth = this.slotEl[i].parentNode.offsetWidth;
		},

		create: function () {
			var l, k, keys, values, html, ul, div, host;
			this.reset();

			this.swWrapper = document.createElement('div');
			this.swWrapper.id = this.id + 'sw-wrapper';
			this.swWrapper.style.transitionProperty = 'transform';
			this.swWrapper.innerHTML = '<div id="' + this.id + 'sw-slots-wrapper"><div id="' + this.id + 'sw-slots"></div></div>' +
				'<div id="' + this.id + 'sw-frame"><canvas id="' + this.id + 'myCanvas" width="' + this.width +
				'" height="215" style="position:absolute;">Your browser does not support the canvas element.</canvas></div>';
			host = document.getElementById(this.id);
			if (host) host.appendChild(this.swWrapper);
			this.swSlotWrapper = this.swWrapper.firstChild;
			this.swSlots = this.swSlotWrapper.firstChild;
			this.swFrame = this.swWrapper.lastChild;

			for (l = 0; l < this.slotData.length; l++) {
				values = this.slotData[l].values;
				keys = Object.keys(values);
				html = '';
				for (k = 0; k < keys.length; k++) html += '<li>' + values[keys[k]] + '</li>';
				ul = document.createElement('ul');
				ul.innerHTML = html;
				div = document.createElement('div');
				div.className = this.slotData[l].style;
				div.appendChild(ul);
				this.swSlots.appendChild(div);

				ul.slotPosition = l;
				ul.slotYPosition = 0;
				ul.slotWidth = 0;
				ul.slotIndex = 0;
				ul.slotMaxScroll = this.swSlotWrapper.clientHeight - ul.clientHeight - 86;
				ul.style.transitionTimingFunction = 'cubic-bezier(0, 0, 0.2, 1)';
				ul.style.transitionDuration = '0ms';
				this.slotEl.push(ul);
				this.setPosition(l, 0);
				if (this.slotData[l].defaultValue) this.scrollToValue(l, this.slotData[l].defaultValue);
			}

			this.calculateSlotsWidth();
			this.addevents();
		},

		open: function () {
			this.create();
			this.paintFrame();
		},

		close: function () {
			this.swWrapper.addEventListener('transitionend', this, false);
		},

		destroy: function () {
			this.delevents();
			this.slotData = [];
			this.reset();
		},

		addevents: function () {
			document.addEventListener('touchstart', this, PASSIVE);
			document.addEventListener('touchmove', this, PASSIVE);
			this.swFrame.addEventListener('touchstart', this, ACTIVE);
			if (!HAS_TOUCH) this.swFrame.addEventListener('mousedown', this, ACTIVE);
		},

		delevents: function () {
			this.swWrapper.removeEventListener('transitionend', this, false);
			this.swFrame.removeEventListener('touchstart', this, ACTIVE);
			this.swFrame.removeEventListener('mousedown', this, ACTIVE);
			document.removeEventListener('touchstart', this, PASSIVE);
			document.removeEventListener('touchmove', this, PASSIVE);
			window.removeEventListener('orientationchange', this, true);
			window.removeEventListener('scroll', this, true);
		},

		setPosition: function (slot, pos) {
			var el = this.slotEl[slot];
			el.slotYPosition = pos;
			el.style.transform = 'translate3d(0, ' + pos + 'px, 0)';
		},

		dropDragListeners: function () {
			this.swFrame.removeEventListener('touchmove', this, ACTIVE);
			this.swFrame.removeEventListener('touchend', this, false);
			this.swFrame.removeEventListener('touchcancel', this, false);
			// The pointer may leave the frame while the button is held.
			document.removeEventListener('mousemove', this, ACTIVE);
			document.removeEventListener('mouseup', this, false);
		},

		scrollStart: function (e) {
			var touch = e.targetTouches ? e.targetTouches[0] : e,
				// Measured from the row of wheels itself: its side padding and
				// any page scroll are then counted in.
				x = touch.clientX - this.swSlots.getBoundingClientRect().left,
				slot = null, edge = 0, i, el, y;

			for (i = 0; i < this.slotEl.length && x >= 0; i++) {
				edge += this.slotEl[i].slotWidth;
				if (edge > x) {
					slot = i;
					break;
				}
			}
			// A touch on the frame beside every wheel, or on a read-only wheel, turns nothing.
			if (slot === null || this.slotEl[slot].parentNode.className.indexOf('readonly') !== -1) {
				this.dropDragListeners();
				return;
			}

			this.activeSlot = slot;
			el = this.slotEl[slot];
			// A touch stops a wheel in flight where it is.
			el.removeEventListener('transitionend', this, false);
			el.style.transitionDuration = '0ms';
			y = new CSSMatrix(window.getComputedStyle(el).transform).m42;
			if (y !== el.slotYPosition) this.setPosition(slot, y);

			this.startY = touch.clientY;
			this.scrollStartY = el.slotYPosition;
			this.scrollStartTime = e.timeStamp;
			if (e.targetTouches) {
				this.swFrame.addEventListener('touchmove', this, ACTIVE);
				this.swFrame.addEventListener('touchend', this, false);
				this.swFrame.addEventListener('touchcancel', this, false);
			} else {
				document.addEventListener('mousemove', this, ACTIVE);
				document.addEventListener('mouseup', this, false);
			}
		},

		scrollMove: function (e) {
			var y = (e.targetTouches ? e.targetTouches[0] : e).clientY,
				el = this.slotEl[this.activeSlot],
				delta = y - this.startY;

			if (el.slotYPosition > 0 || el.slotYPosition < el.slotMaxScroll) delta /= 2;
			this.setPosition(this.activeSlot, el.slotYPosition + delta);
			this.startY = y;

			// The throw's speed is taken over the last 80 ms of the drag only.
			if (e.timeStamp - this.scrollStartTime > 80) {
				this.scrollStartY = el.slotYPosition;
				this.scrollStartTime = e.timeStamp;
			}
		},

		scrollEnd: function (e) {
			var slot = this.activeSlot,
				el = this.slotEl[slot],
				pos = el.slotYPosition,
				quarter = this.swSlotWrapper.clientHeight / 4,
				distance, duration, speed, extra, target;

			this.dropDragListeners();

			if (pos > 0 || pos < el.slotMaxScroll) {
				this.scrollTo(slot, pos > 0 ? 0 : el.slotMaxScroll);
				return;
			}

			distance = pos - this.scrollStartY;
			if (Math.abs(distance) < this.cellHeight / 1.5) {
				if (pos % this.cellHeight) this.scrollTo(slot, Math.round(pos / this.cellHeight) * this.cellHeight, '100ms');
				else this.settle(slot);
				return;
			}

			// Two events of one time stamp must not make an infinite speed.
			duration = Math.max(1, e.timeStamp - this.scrollStartTime);
			speed = (2 * distance / duration) / this.friction;
			extra = (this.friction / 2) * (speed * speed);
			if (speed < 0) {
				speed = -speed;
				extra = -extra;
			}
			target = pos + extra;

			if (target > 0) {
				target /= 2;
				speed /= 3;
				if (target > quarter) target = quarter;
			} else if (target < el.slotMaxScroll) {
				target = (target - el.slotMaxScroll) / 2 + el.slotMaxScroll;
				speed /= 3;
				if (target < el.slotMaxScroll - quarter) target = el.slotMaxScroll - quarter;
			} else {
				target = Math.round(target / this.cellHeight) * this.cellHeight;
			}

			this.scrollTo(slot, Math.round(target), Math.round(speed) + 'ms');
		},

		scrollTo: function (slot, dest, runtime) {
			var el = this.slotEl[slot],
				duration = runtime || '100ms';
			dest = dest ? dest : 0;
			el.style.transitionDuration = duration;
			// Without a change of place, or in no time, no transition runs and
			// none ends: the wheel is at rest at once. Touches between pixels
			// leave it a hair off its item, a change the browser's transform
			// rounds away, so anything under half a pixel is no change either.
			if (Math.abs(dest - el.slotYPosition) < 0.5 || !(parseFloat(duration) > 0)) {
				this.setPosition(slot, dest);
				this.settle(slot);
				return;
			}
			this.setPosition(slot, dest);
			el.addEventListener('transitionend', this, false);
		},

		// A wheel has come to rest. It counts as a stop only when it shows
		// another item than the one last reported: a drag that snaps back to
		// its item reports nothing.
		settle: function (slot) {
			var el = this.slotEl[slot];
			el.removeEventListener('transitionend', this, false);
			el.style.transitionDuration = '0ms';
			// An overshoot of a throw snaps back at once.
			if (el.slotYPosition > 0) this.setPosition(slot, 0);
			else if (el.slotYPosition < el.slotMaxScroll) this.setPosition(slot, el.slotMaxScroll);
			if (-Math.round(el.slotYPosition / this.cellHeight) !== el.slotIndex) this.stopped(slot);
		},

		stopped: function (slot) {
			if (!containsName(this.id)) window.ChangedControls += this.id + ',';
			this.getSelectedValues();
			if (this.cescrolled) this.cescrolled(slot, this.keys[slot], this.values[slot]);
			if (this.ajaxcall) this.ajaxcall();
		},

		backWithinBoundaries: function (e) {
			var el = e.target;
			el.removeEventListener('transitionend', this, false);
			this.scrollTo(el.slotPosition, el.slotYPosition > 0 ? 0 : el.slotMaxScroll, '150ms');
			return false;
		},

		getSelectedValues: function () {
			var keys = [], values = [], l, el, index, itemKeys, year, days, field;

			for (l = 0; l < this.slotEl.length; l++) {
				el = this.slotEl[l];
				el.removeEventListener('transitionend', this, false);
				el.style.transitionDuration = '0ms';
				// An overshoot of a throw snaps back at once.
				if (el.slotYPosition > 0) this.setPosition(l, 0);
				else if (el.slotYPosition < el.slotMaxScroll) this.setPosition(l, el.slotMaxScroll);

				index = -Math.round(el.slotYPosition / this.cellHeight);
				itemKeys = Object.keys(this.slotData[l].values);
				keys.push(itemKeys[index]);
				values.push(this.slotData[l].values[itemKeys[index]]);
				el.slotIndex = index;
			}

			// No 31 April: the day follows the month's length.
			if (this.mindex >= 0 && this.dindex >= 0 && this.yindex >= 0) {
				year = Number(values[this.yindex]);
				// Day 0 of the next month is the last of this one, whatever the
				// clock does at midnight.
				days = new Date(year, Number(keys[this.mindex]) + 1, 0).getDate();
				if (Number(keys[this.dindex]) + 1 > days) {
					this.scrollToValue(this.dindex, days - 1);
					keys[this.dindex] = String(days - 1);
					values[this.dindex] = String(days);
				}
			}

			this.keys = keys;
			this.values = values;
			field = FindElem(this.id);
			if (field) field.value = keys.join('^');
			return { keys: keys, values: values };
		},

		scrollToValue: function (slot, value) {
			var el = this.slotEl[slot], keys, count, i;
			if (!el) return;
			el.removeEventListener('transitionend', this, false);
			el.style.transitionDuration = '0ms';
			keys = Object.keys(this.slotData[slot].values);
			for (i = 0, count = 0; i < keys.length; i++, count--) {
				// Loose on purpose: the number 3 is the key "3".
				if (keys[i] == value) {
					this.setPosition(slot, count * this.cellHeight);
					el.slotIndex = -count;
					return;
				}
			}
		},

		paintFrame: function () {
			var canvas = this.swFrame.firstChild,
				ctx = canvas.getContext ? canvas.getContext('2d') : null,
				ch = FRAME_HEIGHT, cw = this.swWrapper.offsetWidth, bw = SIDE, r = RADIUS,
				s = 0, i, g;
			if (!ctx) return;

			function vline(x) {
				ctx.beginPath();
				ctx.moveTo(x, bw + 0.5);
				ctx.lineTo(x, ch - bw + 0.5);
				ctx.stroke();
			}

			function hline(y, color) {
				ctx.beginPath();
				ctx.moveTo(bw - 0.5, y);
				ctx.lineTo(cw - bw + 1.5, y);
				ctx.strokeStyle = color;
				ctx.lineWidth = 1;
				ctx.stroke();
			}

			// The wheels' edges and separators.
			ctx.strokeStyle = '#C9CADC';
			ctx.lineWidth = 3;
			vline(bw + 1.5);
			for (i = 0; i < this.slotEl.length; i++) {
				s += this.slotEl[i].slotWidth;
				vline(s - 3 + bw + 1.5);
				vline(s + 2 + bw + 1.5);
			}

			// Shades at the top and the bottom of the wheels.
			g = ctx.createLinearGradient(0, 11, 0, 50);
			g.addColorStop(0, '#403E46');
			g.addColorStop(1, 'rgba(64,62,70,0)');
			ctx.fillStyle = g;
			ctx.fillRect(bw, 0, cw - 2 * bw, 100);
			g = ctx.createLinearGradient(0, ch - 50, 0, ch - bw);
			g.addColorStop(0, 'rgba(64,62,70,0)');
			g.addColorStop(1, '#403E46');
			ctx.fillStyle = g;
			ctx.fillRect(bw, 89, cw - 2 * bw, ch - bw - 89);

			// The frame above the band, with rounded inner corners.
			g = ctx.createLinearGradient(0, 0, 0, 100);
			g.addColorStop(0, '#A9A9B5');
			g.addColorStop(1, '#797984');
			ctx.fillStyle = g;
			ctx.beginPath();
			ctx.moveTo(0, 0);
			ctx.lineTo(cw, 0);
			ctx.lineTo(cw, 106);
			ctx.lineTo(cw - bw, 106);
			ctx.arcTo(cw - bw, bw, bw, bw, r);
			ctx.arcTo(bw, bw, bw, 106, r);
			ctx.lineTo(bw, 106);
			ctx.lineTo(0, 106);
			ctx.closePath();
			ctx.fill();

			// The frame below it.
			g = ctx.createLinearGradient(0, 100, 0, bw);
			g.addColorStop(0, '#575763');
			g.addColorStop(1, '#1A1B25');
			ctx.fillStyle = g;
			ctx.beginPath();
			ctx.moveTo(0, ch);
			ctx.lineTo(cw, ch);
			ctx.lineTo(cw, 106);
			ctx.lineTo(cw - bw, 106);
			ctx.arcTo(cw - bw, ch - bw, bw, ch - bw, r);
			ctx.arcTo(bw, ch - bw, bw, 106, r);
			ctx.lineTo(bw, 106);
			ctx.lineTo(0, 106);
			ctx.closePath();
			ctx.fill();

			// Inner borders.
			ctx.lineWidth = 1;
			ctx.strokeStyle = '#B8B8BF';
			ctx.beginPath();
			ctx.moveTo(bw - 0.5, 84.5);
			ctx.arcTo(bw - 0.5, bw + 0.5, cw - bw + 0.5, bw + 0.5, r);
			ctx.arcTo(cw - bw + 0.5, bw + 0.5, cw - bw + 0.5, 84.5, r);
			ctx.lineTo(cw - bw + 0.5, 84.5);
			ctx.stroke();
			ctx.strokeStyle = '#84848C';
			ctx.beginPath();
			ctx.moveTo(bw - 0.5, 122.5);
			ctx.arcTo(bw - 0.5, ch - bw + 0.5, cw - bw + 0.5, ch - bw + 0.5, r);
			ctx.arcTo(cw - bw + 0.5, ch - bw + 0.5, cw - bw + 0.5, 122.5, r);
			ctx.lineTo(cw - bw + 0.5, 122.5);
			ctx.stroke();

			// The selection band.
			if (isColor(this.selcolor)) {
				ctx.fillStyle = rgba(this.selcolor, 0.6);
				ctx.fillRect(bw - 1, 84, cw - 2 * bw + 2, 22);
			}
			if (isColor(this.selcolorb)) hline(84.5, '#' + cutHex(this.selcolorb));
			if (isColor(this.selcolorm)) {
				ctx.fillStyle = rgba(this.selcolorm, 0.4);
				ctx.fillRect(bw - 1, 106, cw - 2 * bw + 2, 24);
			}
			if (isColor(this.selcolorb)) {
				hline(130.5, '#' + cutHex(this.selcolorb));
				g = ctx.createLinearGradient(0, 131, 0, 136);
				g.addColorStop(0, 'black');
				g.addColorStop(0.3, 'rgba(0,0,0,0)');
				ctx.fillStyle = g;
				ctx.fillRect(bw, 131, cw - 2 * bw, 6);
			}
		}
	};

	window.SpinningWheel = SpinningWheel;
	window.HexToR = HexToR;
	window.HexToG = HexToG;
	window.HexToB = HexToB;
	window.cutHex = cutHex;
}());

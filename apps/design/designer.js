// The browser designer's client. The server owns the form and draws it; this
// script shows what the server sends (the palette, the form's picture, the
// selection, the inspector) and turns clicks, drags and edits into
// commands posted through the page's own callback.
(function () {
  'use strict';

  var css = [
    'body{margin:0;font:13px system-ui,sans-serif;background:#e9ebee;color:#222}',
    '.tkd{position:absolute;inset:0;display:flex}',
    '.tkd-palette{width:64px;padding:8px 6px;background:#fff;border-right:1px solid #ccd;',
    'display:flex;flex-wrap:wrap;align-content:flex-start;gap:4px;overflow:auto}',
    '.tkd-tool{width:26px;height:26px;border:1px solid transparent;border-radius:4px;display:flex;',
    'align-items:center;justify-content:center;cursor:pointer}',
    '.tkd-tool:hover{border-color:#99a}',
    '.tkd-tool.armed{border-color:#2a6fd6;background:#dbe7fb}',
    '.tkd-tool img{width:24px;height:24px;image-rendering:pixelated}',
    '.tkd-stage{flex:1;overflow:auto;padding:20px}',
    '.tkd-surface{position:relative;background:#fff;box-shadow:0 1px 6px rgba(0,0,0,.25);cursor:default}',
    '.tkd-surface.arming{cursor:crosshair}',
    '.tkd-surface img{display:block;user-select:none;-webkit-user-drag:none}',
    '.tkd-sel{position:absolute;outline:2px solid #2a6fd6;outline-offset:-1px;cursor:move;box-sizing:border-box}',
    '.tkd-sel.aligned{cursor:default}',
    '.tkd-grip{position:absolute;right:-4px;bottom:-4px;width:8px;height:8px;background:#2a6fd6;cursor:nwse-resize}',
    '.tkd-side{width:400px;display:flex;flex-direction:column;background:#fff;border-left:1px solid #ccd}',
    '.tkd-bar{display:flex;gap:6px;padding:8px;border-bottom:1px solid #dde;align-items:center}',
    '.tkd-bar button{font:inherit;padding:3px 10px}',
    '.tkd-title{flex:1;font-weight:600;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}',
    '.tkd-msg{padding:4px 8px;min-height:18px;color:#555}',
    '.tkd-msg.tkd-error{color:#b00020;background:#fde8ea}',
    '.tkd-inspector{flex:1;overflow:auto}',
    '.tkd-inspector table{border-collapse:collapse;width:100%}',
    '.tkd-inspector td{border-bottom:1px solid #eef;padding:2px 6px;vertical-align:top}',
    '.tkd-inspector table{table-layout:fixed}',
    '.tkd-inspector td.name{color:#335;width:52%;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}',
    '.tkd-inspector td.value{display:flex;align-items:center}',
    '.tkd-inspector input,.tkd-inspector select,.tkd-inspector textarea{font:inherit;width:100%;box-sizing:border-box}',
    '.tkd-swatch{flex:none;width:12px;height:12px;border:1px solid #999;margin-right:4px}'
  ].join('');

  var name, field, palette = [], state = null, armed = null;
  var root, surface, picture, selection, grip, title, message, inspector, undoButton, deleteButton;

  function el(tag, cls, parent) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (parent) parent.appendChild(e);
    return e;
  }

  function send(command) {
    field.value = JSON.stringify(command);
    processAjaxEvent('onClick', name, name + '.Command', true, null, true);
  }

  // Where an event lies on the form, in the form's pixels.
  function formPoint(e) {
    var r = surface.getBoundingClientRect();
    return { x: Math.round(e.clientX - r.left), y: Math.round(e.clientY - r.top) };
  }

  function build() {
    var style = el('style');
    style.textContent = css;
    document.head.appendChild(style);

    root = el('div', 'tkd', document.body);
    var tools = el('div', 'tkd-palette', root);
    palette.forEach(function (entry) {
      var tool = el('div', 'tkd-tool', tools);
      tool.title = entry['class'];
      tool.setAttribute('data-class', entry['class']);
      var img = el('img', '', tool);
      img.src = entry.image;
      img.alt = entry['class'];
      tool.addEventListener('click', function () {
        armed = armed === entry['class'] ? null : entry['class'];
        Array.prototype.forEach.call(tools.children, function (t) {
          t.classList.toggle('armed', t.getAttribute('data-class') === armed);
        });
        surface.classList.toggle('arming', !!armed);
      });
    });

    var stage = el('div', 'tkd-stage', root);
    surface = el('div', 'tkd-surface', stage);
    picture = el('img', '', surface);
    picture.alt = 'form';
    picture.draggable = false;
    selection = el('div', 'tkd-sel', surface);
    grip = el('div', 'tkd-grip', selection);

    var side = el('div', 'tkd-side', root);
    var bar = el('div', 'tkd-bar', side);
    title = el('div', 'tkd-title', bar);
    deleteButton = el('button', 'tkd-delete', bar);
    deleteButton.textContent = 'Delete';
    deleteButton.addEventListener('click', function () {
      if (state.selected) send({ op: 'delete', name: state.selected.name });
    });
    undoButton = el('button', 'tkd-undo', bar);
    undoButton.textContent = 'Undo';
    undoButton.addEventListener('click', function () { send({ op: 'undo' }); });
    var save = el('button', 'tkd-save', bar);
    save.textContent = 'Save';
    save.addEventListener('click', function () { send({ op: 'save' }); });
    message = el('div', 'tkd-msg', side);
    inspector = el('div', 'tkd-inspector', side);

    surface.addEventListener('mousedown', function (e) {
      if (e.button !== 0 || e.target === selection || e.target === grip) return;
      e.preventDefault();
      var p = formPoint(e);
      if (armed) {
        send({ op: 'add', 'class': armed, x: p.x, y: p.y });
        armed = null;
        surface.classList.remove('arming');
        Array.prototype.forEach.call(document.querySelectorAll('.tkd-tool.armed'), function (t) {
          t.classList.remove('armed');
        });
      } else {
        send({ op: 'select', x: p.x, y: p.y });
      }
    });
    selection.addEventListener('mousedown', function (e) { drag(e, e.target === grip); });
    document.addEventListener('keydown', function (e) {
      var typing = /^(INPUT|TEXTAREA|SELECT)$/.test((e.target && e.target.tagName) || '');
      if (typing) return;
      if ((e.key === 'Delete' || e.key === 'Backspace') && state.selected) {
        e.preventDefault();
        send({ op: 'delete', name: state.selected.name });
      } else if ((e.ctrlKey || e.metaKey) && e.key === 'z') {
        e.preventDefault();
        send({ op: 'undo' });
      }
    });
  }

  // Moves (or, by the grip, resizes) the selection outline with the mouse;
  // the server hears of it once, when the button comes up.
  function drag(e, resize) {
    if (e.button !== 0 || !state.selected || state.selected.aligned && !resize) return;
    e.preventDefault();
    e.stopPropagation();
    var s = state.selected, x0 = e.clientX, y0 = e.clientY, dx = 0, dy = 0;
    function move(ev) {
      dx = Math.round(ev.clientX - x0);
      dy = Math.round(ev.clientY - y0);
      if (resize) {
        selection.style.width = Math.max(s.width + dx, 1) + 'px';
        selection.style.height = Math.max(s.height + dy, 1) + 'px';
      } else {
        selection.style.left = s.left + dx + 'px';
        selection.style.top = s.top + dy + 'px';
      }
    }
    function up(ev) {
      move(ev);
      document.removeEventListener('mousemove', move);
      document.removeEventListener('mouseup', up);
      if (dx === 0 && dy === 0) return;
      if (resize) send({ op: 'resize', name: s.name, width: Math.max(s.width + dx, 1), height: Math.max(s.height + dy, 1) });
      else send({ op: 'move', name: s.name, left: s.left + dx, top: s.top + dy });
    }
    document.addEventListener('mousemove', move);
    document.addEventListener('mouseup', up);
  }

  function editor(row) {
    var input;
    if (row.readOnly) {
      input = el('span');
      input.textContent = row.value;
      return input;
    }
    if (row.kind === 'enum' || row.kind === 'boolean') {
      input = el('select');
      (row.kind === 'boolean' ? ['False', 'True'] : row.names).forEach(function (n) {
        var o = el('option', '', input);
        o.value = o.textContent = n;
      });
      input.value = row.value;
    } else if (row.kind === 'strings') {
      input = el('textarea');
      input.rows = Math.min(Math.max(row.value.split('\r\n').length, 2), 8);
      input.value = row.value.replace(/\r\n$/, '').replace(/\r\n/g, '\n');
    } else {
      input = el('input');
      input.type = 'text';
      input.value = row.value;
      input.addEventListener('keydown', function (e) { if (e.key === 'Enter') input.blur(); });
    }
    input.setAttribute('data-path', row.path);
    input.addEventListener('change', function () {
      send({ op: 'set', name: state.inspected, path: row.path, value: input.value });
    });
    return input;
  }

  function colorOf(text) {
    if (/^\$[0-9a-f]{8}$/i.test(text)) {
      var n = parseInt(text.slice(1), 16);
      return 'rgb(' + (n & 255) + ',' + ((n >> 8) & 255) + ',' + ((n >> 16) & 255) + ')';
    }
    return /^clWeb/.test(text) ? text.slice(5) : /^cl/.test(text) ? text.slice(2) : 'transparent';
  }

  function render() {
    picture.src = state.image;
    surface.style.width = state.width + 'px';
    surface.style.height = state.height + 'px';
    var s = state.selected;
    selection.style.display = s && s.width !== undefined ? 'block' : 'none';
    if (s && s.width !== undefined) {
      selection.style.left = s.left + 'px';
      selection.style.top = s.top + 'px';
      selection.style.width = s.width + 'px';
      selection.style.height = s.height + 'px';
      selection.classList.toggle('aligned', !!s.aligned);
    }
    selection.setAttribute('data-name', s ? s.name : '');
    title.textContent = s ? s.name + ': ' + s['class'] : state.inspected + ': form';
    deleteButton.disabled = !s;
    undoButton.disabled = !state.canUndo;
    message.textContent = state.error || state.status || '';
    message.classList.toggle('tkd-error', !!state.error);

    var table = el('table');
    state.props.forEach(function (row) {
      var tr = el('tr', '', table);
      var label = el('td', 'name', tr);
      label.textContent = row.path;
      var cell = el('td', 'value', tr);
      if (row.kind === 'color') {
        var sw = el('span', 'tkd-swatch', cell);
        sw.style.background = colorOf(row.value);
      }
      cell.appendChild(editor(row));
    });
    inspector.textContent = '';
    inspector.appendChild(table);
  }

  window.tkDesigner = {
    start: function (controlName, paletteEntries, first) {
      name = controlName;
      field = document.getElementById(name + '_INPUT');
      palette = paletteEntries;
      build();
      this.update(first);
    },
    update: function (next) {
      state = next;
      render();
    },
    state: function () { return state; },
    send: send
  };
})();

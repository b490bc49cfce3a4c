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
    '.tkd-swatch{flex:none;width:12px;height:12px;border:1px solid #999;margin-right:4px}',
    '.tkd-swatch-img{flex:none;width:16px;height:16px;margin-right:4px}',
    '.tkd-inspector td.value button{flex:none;font:inherit;padding:0 5px;margin-left:2px}',
    '.tkd-list{position:fixed;z-index:10;background:#fff;border:1px solid #99a;',
    'box-shadow:0 2px 8px rgba(0,0,0,.25);max-height:320px;overflow:auto}',
    '.tkd-list img{display:block;cursor:pointer}',
    '.tkd-list img:hover{outline:1px solid #2a6fd6;outline-offset:-1px}',
    '.tkd-modal{position:fixed;inset:0;z-index:20;background:rgba(0,0,0,.2);display:flex;',
    'align-items:center;justify-content:center}',
    '.tkd-dialog{display:block;box-shadow:0 6px 24px rgba(0,0,0,.4);user-select:none;-webkit-user-drag:none}',
    '.tkd-conflict{display:none;gap:6px;padding:4px 8px;background:#fde8ea;align-items:center}',
    '.tkd-conflict.shown{display:flex}',
    '.tkd-conflict button{font:inherit;padding:2px 8px}',
    '.tkd-warnings{padding:0 8px;color:#7a5200}',
    '.tkd-warnings div{background:#fff4d6;margin:2px 0;padding:3px 6px;border-radius:3px}',
    '.tkd-outline{max-height:28%;overflow:auto;border-top:1px solid #dde;border-bottom:1px solid #dde;padding:4px 0}',
    '.tkd-node{padding:1px 8px;cursor:pointer;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}',
    '.tkd-node:hover{background:#eef3fc}',
    '.tkd-node.current{background:#dbe7fb}',
    '.tkd-node .cls{color:#889;margin-left:6px}',
    '.tkd-node .note{color:#b06000;font-style:italic;margin-left:6px}',
    '.tkd-inspector tr.tkd-item td{background:#f3f5f9}',
    '.tkd-inspector tr.tkd-item td.name{cursor:pointer;font-weight:600}',
    '.tkd-inspector tr.tkd-collection td.value span{flex:1}'
  ].join('');

  var name, field, palette = [], state = null, armed = null, tools;
  var root, surface, picture, selection, grip, title, message, inspector, undoButton, deleteButton;
  var conflict, warnings, outline;
  // The collection items whose rows are open, by component and path.
  var expanded = {};
  // The open dialog of a property editor: drawn by the server, which gets
  // its mouse and key events in batches, one batch in flight at a time.
  var modal = null, dialogImage = null, dialogQueue = [], dialogBusy = false, dialogDragging = false;
  var list = null;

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
    tools = el('div', 'tkd-palette', root);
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
    // Save found the file changed on disk: the user says what wins.
    conflict = el('div', 'tkd-conflict', side);
    var overwrite = el('button', 'tkd-overwrite', conflict);
    overwrite.textContent = 'Overwrite';
    overwrite.addEventListener('click', function () { send({ op: 'save', force: true }); });
    var load = el('button', 'tkd-load', conflict);
    load.textContent = "Load the file's version";
    load.addEventListener('click', function () { send({ op: 'load' }); });
    warnings = el('div', 'tkd-warnings', side);
    outline = el('div', 'tkd-outline', side);
    inspector = el('div', 'tkd-inspector', side);

    surface.addEventListener('mousedown', function (e) {
      if (e.button !== 0 || e.target === selection || e.target === grip) return;
      e.preventDefault();
      var p = formPoint(e);
      if (armed) drop(p);
      else send({ op: 'select', x: p.x, y: p.y });
    });
    // With a tool armed, the selected control is where it goes (or the
    // server says why it cannot).
    selection.addEventListener('mousedown', function (e) {
      if (armed && e.button === 0) {
        e.preventDefault();
        e.stopPropagation();
        drop(formPoint(e), state.selected.name);
        return;
      }
      drag(e, e.target === grip);
    });
    window.addEventListener('beforeunload', function (e) {
      if (!state || !state.modified) return;
      e.preventDefault();
      e.returnValue = '';
    });
    document.addEventListener('mousedown', function (e) {
      if (list && !list.contains(e.target) && !(e.target.classList && e.target.classList.contains('tkd-drop'))) closeList();
    }, true);
    document.addEventListener('keydown', function (e) {
      if (state.dialog) {
        if (/^(Shift|Control|Alt|Meta|CapsLock)$/.test(e.key)) return;
        e.preventDefault();
        queueDialog({ type: 'key', key: e.key, shift: e.shiftKey, ctrl: e.ctrlKey || e.metaKey, alt: e.altKey });
        return;
      }
      if (e.key === 'Escape' && list) {
        closeList();
        return;
      }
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

  function disarm() {
    armed = null;
    surface.classList.remove('arming');
    Array.prototype.forEach.call(tools.querySelectorAll('.tkd-tool.armed'), function (t) {
      t.classList.remove('armed');
    });
  }

  function drop(p, into) {
    var command = { op: 'add', 'class': armed, x: p.x, y: p.y };
    if (into) command.into = into;
    send(command);
    disarm();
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
    if (row.kind === 'enum' || row.kind === 'boolean' || row.kind === 'component') {
      input = el('select');
      var names = row.kind === 'boolean' ? ['False', 'True'] : row.kind === 'component' ? row.choices : row.names;
      names.forEach(function (n) {
        var o = el('option', '', input);
        o.value = n;
        o.textContent = n || '(none)';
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
      if (row.kind === 'name') send({ op: 'rename', name: state.inspected, value: input.value });
      else send({ op: 'set', name: state.inspected, path: row.path, value: input.value });
    });
    return input;
  }

  function closeList() {
    if (list) list.remove();
    list = null;
  }

  // The drop-down of a property, each value drawn by its editor.
  function showList(values) {
    closeList();
    var button = inspector.querySelector('.tkd-drop[data-drop="' + CSS.escape(values.path) + '"]');
    if (!button) return;
    list = el('div', 'tkd-list', document.body);
    list.setAttribute('data-path', values.path);
    var r = button.getBoundingClientRect();
    list.style.top = r.bottom + 'px';
    list.style.right = (document.documentElement.clientWidth - r.right) + 'px';
    values.items.forEach(function (item) {
      var img = el('img', '', list);
      img.src = item.image;
      img.alt = img.title = item.value;
      img.setAttribute('data-value', item.value);
      img.addEventListener('click', function () {
        closeList();
        send({ op: 'set', name: values.name, path: values.path, value: item.value });
      });
    });
    var current = list.querySelector('img[data-value="' + CSS.escape(values.current || '') + '"]');
    if (current) current.scrollIntoView({ block: 'nearest' });
  }

  function queueDialog(ev) {
    var last = dialogQueue[dialogQueue.length - 1];
    if (ev.type === 'move' && last && last.type === 'move') dialogQueue[dialogQueue.length - 1] = ev;
    else dialogQueue.push(ev);
    flushDialog();
  }

  function flushDialog() {
    if (!state.dialog) dialogQueue = [];
    if (dialogBusy || !dialogQueue.length) return;
    dialogBusy = true;
    var events = dialogQueue;
    dialogQueue = [];
    send({ op: 'dialog', events: events });
  }

  function mouseEvent(type, e) {
    var r = dialogImage.getBoundingClientRect();
    return {
      type: type, button: e.button, buttons: e.buttons,
      x: Math.round(e.clientX - r.left) - state.dialog.clientLeft,
      y: Math.round(e.clientY - r.top) - state.dialog.clientTop,
      shift: e.shiftKey, ctrl: e.ctrlKey || e.metaKey, alt: e.altKey
    };
  }

  function dialogMove(e) { queueDialog(mouseEvent('move', e)); }
  function dialogUp(e) {
    dialogDragging = false;
    document.removeEventListener('mousemove', dialogMove, true);
    document.removeEventListener('mouseup', dialogUp, true);
    queueDialog(mouseEvent('up', e));
  }

  function showDialog(d) {
    if (!modal) {
      modal = el('div', 'tkd-modal', document.body);
      dialogImage = el('img', 'tkd-dialog', modal);
      dialogImage.draggable = false;
      dialogImage.addEventListener('mousedown', function (e) {
        e.preventDefault();
        queueDialog(mouseEvent('down', e));
        if (e.button !== 0) return;
        // The pointer belongs to the dialog until the button comes up.
        dialogDragging = true;
        document.addEventListener('mousemove', dialogMove, true);
        document.addEventListener('mouseup', dialogUp, true);
      });
      dialogImage.addEventListener('mousemove', function (e) { if (!dialogDragging) dialogMove(e); });
      dialogImage.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    }
    modal.setAttribute('data-path', d.path);
    dialogImage.src = d.image;
    dialogImage.alt = dialogImage.title = d.caption;
  }

  function hideDialog() {
    if (!modal) return;
    if (dialogDragging) dialogUp({ button: 0, buttons: 0, clientX: 0, clientY: 0 });
    modal.remove();
    modal = dialogImage = null;
    dialogQueue = [];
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
    title.textContent = (state.modified ? '\u2022 ' : '') + (s ? s.name + ': ' + s['class'] : state.inspected + ': form');
    title.title = state.file + (state.modified ? ' (not saved)' : '');
    deleteButton.disabled = !s;
    undoButton.disabled = !state.canUndo;
    message.textContent = state.error || state.status || '';
    message.classList.toggle('tkd-error', !!state.error);
    conflict.classList.toggle('shown', !!state.conflict);
    warnings.textContent = '';
    state.warnings.forEach(function (w) { el('div', '', warnings).textContent = w; });
    renderOutline();
    if (state.expand) expanded[state.inspected + '|' + state.expand] = true;

    var table = el('table');
    // Rows come in order, each item's own rows after it: the items open
    // around a row say whether it shows.
    var open = [];
    state.props.forEach(function (row) {
      while (open.length && row.path.indexOf(open[open.length - 1].path + '.') !== 0) open.pop();
      var hidden = open.some(function (o) { return !o.shown; });
      var prefix = open.length ? open[open.length - 1].path + '.' : '';
      if (row.kind === 'item') {
        open.push({ path: row.path, shown: !!expanded[state.inspected + '|' + row.path] });
        if (!hidden) itemRow(table, row, prefix, open.length - 1);
        return;
      }
      if (hidden) return;
      var tr = el('tr', row.kind === 'collection' ? 'tkd-collection' : '', table);
      var label = el('td', 'name', tr);
      label.textContent = row.path.slice(prefix.length);
      label.title = row.path;
      label.style.paddingLeft = 6 + 14 * open.length + 'px';
      var cell = el('td', 'value', tr);
      if (row.kind === 'collection') {
        el('span', '', cell).textContent = row.value;
        var add = el('button', 'tkd-item-add', cell);
        add.textContent = 'Add';
        add.setAttribute('data-collection', row.path);
        add.addEventListener('click', function () {
          send({ op: 'item', name: state.inspected, path: row.path, action: 'add' });
        });
        return;
      }
      if (row.swatch) {
        var img = el('img', 'tkd-swatch-img', cell);
        img.src = row.swatch;
        img.alt = '';
      } else if (row.kind === 'color') {
        var sw = el('span', 'tkd-swatch', cell);
        sw.style.background = colorOf(row.value);
      }
      cell.appendChild(editor(row));
      if (row.list && row.kind === 'color') {
        var drop = el('button', 'tkd-drop', cell);
        drop.textContent = '\u25BE';
        drop.title = 'Values';
        drop.setAttribute('data-drop', row.path);
        drop.addEventListener('click', function () {
          if (list && list.getAttribute('data-path') === row.path) closeList();
          else send({ op: 'values', name: state.inspected, path: row.path });
        });
      }
      if (row.dialog) {
        var more = el('button', 'tkd-more', cell);
        more.textContent = '...';
        more.title = 'Edit';
        more.setAttribute('data-more', row.path);
        more.addEventListener('click', function () {
          closeList();
          send({ op: 'edit', name: state.inspected, path: row.path });
        });
      }
    });
    inspector.textContent = '';
    inspector.appendChild(table);
    if (state.values) {
      var current = state.props.filter(function (r) { return r.path === state.values.path; })[0];
      state.values.current = current ? current.value : '';
      showList(state.values);
    } else if (list && !inspector.querySelector('.tkd-drop[data-drop="' + CSS.escape(list.getAttribute('data-path')) + '"]')) {
      closeList();
    }
    if (state.dialog) showDialog(state.dialog);
    else hideDialog();
  }

  // An item of a collection: opens and closes its rows, moves and goes.
  function itemRow(table, row, prefix, depth) {
    var tr = el('tr', 'tkd-item', table);
    tr.setAttribute('data-item', row.path);
    var key = state.inspected + '|' + row.path;
    var label = el('td', 'name', tr);
    label.textContent = (expanded[key] ? '\u25BE ' : '\u25B8 ') + row.path.slice(prefix.length);
    label.style.paddingLeft = 6 + 14 * depth + 'px';
    label.addEventListener('click', function () {
      expanded[key] = !expanded[key];
      render();
    });
    var cell = el('td', 'value', tr);
    var caption = el('span', '', cell);
    caption.textContent = row.value;
    caption.style.flex = '1';
    [['up', '\u2191', 'Move up', row.index > 0], ['down', '\u2193', 'Move down', row.index < row.count - 1],
     ['delete', '\u2715', 'Delete', true]].forEach(function (b) {
      var button = el('button', 'tkd-item-' + b[0], cell);
      button.textContent = b[1];
      button.title = b[2];
      button.disabled = !b[3];
      button.addEventListener('click', function () {
        if (b[0] === 'delete') delete expanded[key];
        send({ op: 'item', name: state.inspected, path: row.collection, action: b[0], index: row.index });
      });
    });
  }

  // Every component by parent: a way to reach the ones the form does not
  // show (no size, off the form, no parent).
  function renderOutline() {
    outline.textContent = '';
    var current = state.selected ? state.selected.name : state.inspected;
    (function add(nodes, depth) {
      nodes.forEach(function (n) {
        var div = el('div', 'tkd-node', outline);
        div.setAttribute('data-name', n.name);
        div.classList.toggle('current', n.name === current);
        div.style.paddingLeft = 8 + 14 * depth + 'px';
        div.appendChild(document.createTextNode(n.name));
        el('span', 'cls', div).textContent = n['class'];
        if (n.note) el('span', 'note', div).textContent = n.note;
        div.addEventListener('click', function () { send({ op: 'select', name: n.name }); });
        add(n.children, depth + 1);
      });
    })(state.outline, 0);
  }

  window.tkDesigner = {
    start: function (controlName, paletteEntries, first, options) {
      name = controlName;
      field = document.getElementById(name + '_INPUT');
      palette = paletteEntries;
      build();
      this.update(first);
      // The server ends a session that stays idle: an open page keeps its own.
      if (options && options.keepAlive > 0) setInterval(function () { send({ op: 'alive' }); }, options.keepAlive);
    },
    update: function (next) {
      state = next;
      dialogBusy = false;
      render();
      flushDialog();
    },
    state: function () { return state; },
    // True while dialog events wait to be sent or for their answer.
    dialogPending: function () { return dialogBusy || dialogQueue.length > 0; },
    send: send
  };
})();

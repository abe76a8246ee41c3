// The page around the program: the toolbar (a new world, the ready-made
// worlds, a log opened or dropped for replay, Save log), the control bar
// with the position and the transport, the buttons for the keys, and the
// help for the device at hand; served, the page's manifest and its service
// worker too. Every control follows the session's state, which the program
// sends as one event, "quarkwell-session"; every call into the program goes
// through `program` (program_api.js). It also holds what the other page
// scripts share: the keyboard back to the scene, a control's action, a log
// opened, the muxer loaded. Loaded after program_api.js, before the
// program, whose loader reads `Module`.
'use strict';

// The keyboard back to the scene, where the keys steer a replay too.
function focusScene() {
  document.getElementById('quarkwell').focus({preventScroll: true});
}

// A log's bytes, replayed as an opened file named `name` is; a log that
// cannot be replayed gets its message.
function openLog(bytes, name) {
  program.openLog(bytes, name);
  program.publishSession();
  focusScene();
}

// A control's action, then the session's state sent and the keyboard back
// to the scene.
function act(action) {
  return function () {
    action();
    program.publishSession();
    focusScene();
  };
}

// A script run as the page's own, whose text is `text` or which is fetched
// from `src`.
function runScript(text, src) {
  return new Promise(function (resolve, reject) {
    const script = document.createElement('script');
    if (src) {
      script.src = src;
      script.onload = resolve;
      script.onerror = function () { reject(new Error(`${src} could not be loaded`)); };
    }
    script.textContent = text;
    document.head.appendChild(script);
    if (!src) resolve();
  });
}

// The WebM muxer, loaded when the first video is saved: from the site, or
// in the page in one file inflated from the deflated copy it holds.
let muxerLoading = null;
function loadMuxer() {
  if (typeof Mediabunny !== 'undefined') return Promise.resolve();
  if (!muxerLoading) {
    const held = document.getElementById('muxer-deflated');
    muxerLoading = (held
      ? new Response(new Blob([Uint8Array.from(atob(held.textContent.trim()), (c) => c.charCodeAt(0))])
          .stream().pipeThrough(new DecompressionStream('deflate-raw'))).text()
          .then(function (text) { return runScript(text); })
      : runScript('', 'mediabunny.js'));
    muxerLoading.catch(function () { muxerLoading = null; });
  }
  return muxerLoading;
}

// Served, the page can be installed and opened offline: its manifest, and
// its service worker, which keeps its files and makes it cross-origin
// isolated on a host that cannot send the headers. Taking control of a page
// that is not isolated yet, it loads the page once more, then isolated and
// on every core. From a file:// address there is neither.
function becomeAnApp() {
  if (location.protocol === 'file:' || !('serviceWorker' in navigator)) return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.appendChild(manifest);
  if (!crossOriginIsolated && !sessionStorage.getItem('quarkwell-isolating')) {
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      sessionStorage.setItem('quarkwell-isolating', 'yes');
      // The same session, on every core: no question (keeping.js).
      sessionStorage.setItem('quarkwell-going-on', 'yes');
      location.reload();
    });
  }
  navigator.serviceWorker.register('service_worker.js').catch(function (e) {
    console.warn(`quarkwell: no offline copy: ${e.message}`);
  });
}
becomeAnApp();

// The total energy after each tick played so far, on the canvas `energy`
// under the slider, scaled to its least and greatest; one column of the
// canvas spans its ticks' range, a column a pixel of the slider above it,
// whatever the scene's width, from `inset` to the width less `inset`.
function drawEnergy(energy, inset, ticks) {
  if (energy.width !== energy.clientWidth) energy.width = energy.clientWidth;
  const g = energy.getContext('2d');
  const w = energy.width, h = energy.height;
  // The theme's colours.
  const colour = (name) => getComputedStyle(energy).getPropertyValue(name).trim();
  g.fillStyle = colour('--track');
  g.fillRect(0, 0, w, h);
  const values = ticks > 0 ? program.energies() : [];
  const count = values.length;
  let least = Infinity, most = -Infinity;
  for (const v of values) {
    least = Math.min(least, v);
    most = Math.max(most, v);
  }
  const y = (v) => most > least ? h - 3 - (v - least) / (most - least) * (h - 6) : h / 2;
  const span = w - 2 * inset;
  g.strokeStyle = colour('--curve');
  g.lineWidth = 1.5;
  g.beginPath();
  let column = -1, low = 0, high = 0;
  const flush = function () {
    if (column < 0) return;
    g.lineTo(column, y(high));
    g.lineTo(column, y(low));
  };
  for (let t = 0; t < count; ++t) {
    const x = Math.round(inset + t / ticks * span);
    if (x !== column) {
      flush();
      if (column < 0) g.moveTo(x, y(values[t]));
      column = x;
      low = high = values[t];
    }
    low = Math.min(low, values[t]);
    high = Math.max(high, values[t]);
  }
  flush();
  g.stroke();
}

// The control bar: the position the draw window's title shows (without the
// program's name, "live" while live), the slider over the energy curve, the
// speed, and back, play and pause, live, undo, redo and take over.
function setUpControlBar() {
  const energy = document.getElementById('energy');
  const seek = document.getElementById('seek');
  const pause = document.getElementById('pause');
  const live = document.getElementById('live');
  const speed = document.getElementById('speed');
  const takeOver = document.getElementById('take-over');
  const position = document.getElementById('position');
  let speedNow = 0;

  // The thumb's middle runs from half its width to the track's end less
  // that: the curve below it is drawn over the same span.
  const inset = parseFloat(getComputedStyle(seek).getPropertyValue('--thumb')) / 2;

  document.addEventListener('quarkwell-session', function (e) {
    const s = e.detail;
    document.title = s.title;
    const where = s.title.replace(/^Quarkwell(: )?/, '');
    position.textContent = where === '' ? 'live' : where;
    position.classList.toggle('live', !s.replaying);
    for (const control of [seek, pause, live, speed, takeOver]) control.disabled = !s.replaying;
    // Live, the button stands for play, off.
    const playing = s.replaying && !s.paused;
    pause.classList.toggle('paused', !playing);
    pause.querySelector('.name').textContent = playing ? 'Pause' : 'Play';
    seek.max = s.replaying ? s.ticks : 0;
    seek.value = s.replaying ? s.tick : 0;
    seek.setAttribute('aria-valuetext', position.textContent);
    speed.value = speedNow = s.speed;
    drawEnergy(energy, inset, s.replaying ? s.ticks : 0);
  });

  pause.addEventListener('click', act(program.togglePause));
  speed.addEventListener('change', act(function () { program.speed(Number(speed.value) - speedNow); }));
  // The slider keeps the keyboard: its own keys move it a tick at a time.
  seek.addEventListener('input', function () {
    program.seek(Number(seek.value));
    program.publishSession();
  });
}

// The program's table of keys: its scopes, each with its rows of inputs.
function keyTable() {
  return program.keyTable();
}

// A button under the panel for each described key (the table's first
// scope), in the table's order: its name over its caption, or an arrow
// named for a screen reader.
const arrows = {ArrowLeft: '\u2190', ArrowUp: '\u2191', ArrowRight: '\u2192', ArrowDown: '\u2193'};
function setUpKeyPad(scopes) {
  const pad = document.getElementById('keys');
  for (const row of scopes[0].rows) {
    for (const key of row.keys) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = key.key;
      if (key.caption) {
        const caption = document.createElement('small');
        caption.textContent = key.caption;
        button.append(key.name, caption);
      } else {
        button.textContent = arrows[key.key] || key.name;
        button.setAttribute('aria-label', key.name);
      }
      // Its name as shown, for the help.
      button.dataset.label = arrows[key.key] || key.name;
      pad.appendChild(button);
    }
  }
}

// The buttons that are keys (under the panel, and back, live, undo, redo and
// take over):
// each gives the program the event its key gives on the scene, which then
// has the keyboard again.
function setUpKeyButtons() {
  for (const button of document.querySelectorAll('#keys button, #timeline button[data-key]')) {
    const ctrl = !!button.dataset.ctrl;
    button.addEventListener('click', act(function () { program.key(button.dataset.key, ctrl); }));
  }
}

// The help, for the device at hand, from the program's table of keys: with
// a keyboard, the keys and the mouse as the page takes them on the scene
// (Ctrl+S downloads); on a touch screen, the touches on the scene and the
// buttons that give the keys, named as they are shown. Each scope of the
// table has a heading, and each input a row with its effect.
const pageHeadings = ['Keys and mouse, on the scene:'];
const pageEffects = {'Ctrl+S': 'download the session so far, from its start, as session.qwl'};
const touches = {'right press': 'a touch held half a second', 'left press': 'a tap',
                 'pointer motion': 'a finger moving'};
const touchHeadings = ['The buttons for the keys:', 'While a replay plays, the buttons steer it:',
                       'Time, with the buttons under the scene:'];
function setUpHelp(scopes) {
  const addRows = function (table, heading, rows) {
    const cell = document.createElement('th');
    cell.colSpan = 2;
    cell.textContent = heading;
    table.insertRow().appendChild(cell);
    for (const [input, effect] of rows) {
      const row = table.insertRow();
      row.insertCell().textContent = input;
      row.insertCell().textContent = effect;
    }
  };
  const keysHelp = document.getElementById('keys-help');
  scopes.forEach(function (scope, i) {
    addRows(keysHelp, pageHeadings[i] || scope.heading,
            scope.rows.map((r) => [r.input, pageEffects[r.input] || r.effect]));
  });

  // The buttons that give a key, each with the name it shows.
  const buttons = [...document.querySelectorAll('[data-key]')];
  const shownName = (b) => b.dataset.label || b.querySelector('.name').textContent;
  const touchHelp = document.getElementById('touch-help');
  addRows(touchHelp, 'Touch, on the scene:', scopes[0].rows.filter((r) => touches[r.input])
      .map((r) => [touches[r.input], r.effect]));
  scopes.forEach(function (scope, i) {
    const rows = [];
    for (const r of scope.rows) {
      const names = [];
      for (const k of r.keys) {
        const b = buttons.find((b) => b.dataset.key === k.key && !!b.dataset.ctrl === k.ctrl);
        if (b && !names.includes(shownName(b))) names.push(shownName(b));
      }
      if (names.length === 0) continue;
      const effect = (pageEffects[r.input] || r.effect).replace('the arrow keys', 'the arrow buttons')
          .replace(/ \(Ctrl[^)]*\)/, '');
      rows.push([names.join(names.every((n) => n.length === 1) ? ' ' : ', '), effect]);
    }
    if (i === 1) {
      rows.push(['the slider', 'any tick of the replay, over the curve of its total energy']);
      rows.push(['the speed', '1/8 to 8 times the recorded pace']);
    }
    addRows(touchHelp, touchHeadings[i], rows);
  });

  // Told once the program's main has chosen them, with its first state.
  document.addEventListener('quarkwell-session', function () {
    const threads = program.threads();
    document.body.dataset.threads = threads;
    document.getElementById('build').textContent =
        `The world's tick runs on ${threads} thread${threads === 1 ? '' : 's'} here.`;
  }, {once: true});
}

// The toolbar: a new world, the ready-made worlds (a menu item each: its
// name and what it shows), a log opened or dropped on the page, and Save
// log, the session so far as a file.
function setUpToolbar() {
  const worlds = document.getElementById('worlds');
  const menu = document.getElementById('worlds-menu');
  const open = document.getElementById('open-log');
  const saveLog = document.getElementById('save-log');
  const newWorld = document.getElementById('new');

  for (const scene of program.scenes()) {
    const item = document.createElement('button');
    item.type = 'button';
    item.tabIndex = -1;
    item.setAttribute('role', 'menuitem');
    item.dataset.name = scene.name;
    const name = document.createElement('strong');
    name.textContent = scene.name;
    const what = document.createElement('span');
    what.textContent = scene.description;
    item.append(name, what);
    item.addEventListener('click', act(function () { program.openScene(scene.name); }));
    menu.appendChild(item);
  }
  newWorld.addEventListener('click', act(program.newWorld));
  const replay = function (file) {
    file.arrayBuffer().then(function (buffer) { openLog(new Uint8Array(buffer), file.name); });
  };
  open.addEventListener('change', function () {
    if (open.files.length > 0) replay(open.files[0]);
    open.value = '';
  });
  document.addEventListener('dragover', function (e) {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', function () {
    document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    document.body.classList.remove('dragging');
    if (e.dataTransfer.files.length > 0) replay(e.dataTransfer.files[0]);
  });

  saveLog.addEventListener('click', act(program.saveLog));
  for (const control of [worlds, open, newWorld, saveLog]) control.disabled = false;
}

// Before the program's main, which sends the session's first state.
Module.onRuntimeInitialized = function () {
  // A right press makes a particle; it opens no menu.
  document.getElementById('quarkwell').addEventListener('contextmenu', function (e) { e.preventDefault(); });
  focusScene();
  setUpControlBar();
  const scopes = keyTable();
  setUpKeyPad(scopes);
  setUpKeyButtons();
  setUpHelp(scopes);
  setUpToolbar();
  // The other page scripts start (link.js, video.js, keeping.js, sessions.js).
  document.dispatchEvent(new Event('quarkwell-ready'));
  document.body.dataset.ready = 'yes';
};

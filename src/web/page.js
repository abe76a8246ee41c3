// The page around the program: the canvas that takes the keyboard, the
// buttons for the keys, the help, the record button, a log opened or
// dropped for replay, the ready-made worlds, and the timeline of a replay.
// Loaded before the program, whose loader reads `Module`.
'use strict';

// The page's calls into the program, which the other page scripts
// (link.js) make too. Bytes, and a text, in the program's memory while `use`
// runs:
function withBytes(bytes, use) {
  const at = Module._malloc(Math.max(bytes.length, 1));
  Module.HEAPU8.set(bytes, at);
  use(at, bytes.length);
  Module._free(at);
}
function withText(text, use) {
  const size = Module.lengthBytesUTF8(text) + 1;
  const at = Module._malloc(size);
  Module.stringToUTF8(text, at, size);
  use(at);
  Module._free(at);
}

// A log's bytes, replayed as an opened file named `name` is; a log that
// cannot be replayed gets its message.
function openLog(bytes, name) {
  withBytes(bytes, function (data, size) {
    withText(name, function (text) { Module._web_open_log(data, size, text); });
  });
  Module.sessionChanged();
  document.getElementById('quarkwell').focus({preventScroll: true});
}

var Module = {
  // Hands `blob` to the user as a file named `name`.
  download: function (blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  },

  onRuntimeInitialized: function () {
    const scene = document.getElementById('quarkwell');
    const record = document.getElementById('record');
    const open = document.getElementById('open-log');
    const scenes = document.getElementById('scenes');
    const timeline = document.getElementById('timeline');
    const energy = document.getElementById('energy');
    const seek = document.getElementById('seek');
    const pause = document.getElementById('pause');
    const speed = document.getElementById('speed');

    // The thumb's middle runs from half its width to the track's end less
    // that: the curve below it is drawn over the same span.
    const inset = parseFloat(getComputedStyle(seek).getPropertyValue('--thumb')) / 2;

    // The total energy after each tick played so far, scaled to its least
    // and greatest; one column of the canvas spans its ticks' range, a
    // column a pixel of the slider above it, whatever the scene's width.
    const drawEnergy = function (ticks) {
      if (energy.width !== energy.clientWidth) energy.width = energy.clientWidth;
      const g = energy.getContext('2d');
      const w = energy.width, h = energy.height;
      g.fillStyle = '#eef';
      g.fillRect(0, 0, w, h);
      const count = Module._web_energy_count();
      const at = Module._web_energy_data() >> 3;
      const values = Module.HEAPF64.subarray(at, at + count);
      let least = Infinity, most = -Infinity;
      for (const v of values) {
        least = Math.min(least, v);
        most = Math.max(most, v);
      }
      const y = (v) => most > least ? h - 3 - (v - least) / (most - least) * (h - 6) : h / 2;
      const span = w - 2 * inset;
      g.strokeStyle = '#336';
      g.lineWidth = 1.5;
      g.beginPath();
      let column = -1, low = 0, high = 0;
      const flush = function () {
        if (column < 0) return;
        g.lineTo(column, y(high));
        g.lineTo(column, y(low));
      };
      for (let t = 0; t < count; ++t) {
        const x = Math.round(inset + (ticks > 0 ? t / ticks : 0) * span);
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
    };

    // Called whenever the session may have changed: the title moved, a key
    // went to a replay, or one of the page's own controls acted.
    Module.sessionChanged = function () {
      const replaying = Module._web_replaying() !== 0;
      record.textContent = Module._web_recording() !== 0
          ? 'Stop recording and download session.qwl'
          : replaying ? 'Record from here (takes over)' : 'Record (restarts the world)';
      timeline.hidden = !replaying;
      if (!replaying) return;
      const ticks = Module._web_timeline_ticks();
      seek.max = ticks;
      seek.value = Module._web_timeline_tick();
      pause.textContent = Module._web_timeline_paused() !== 0 ? 'Play' : 'Pause';
      speed.value = Module._web_timeline_speed();
      drawEnergy(ticks);
    };

    // A control's action, then the keyboard back to the scene, where the
    // keys steer the replay too.
    const act = function (action) {
      return function () {
        action();
        Module.sessionChanged();
        scene.focus({preventScroll: true});
      };
    };

    // A right press makes a particle; it opens no menu.
    scene.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    scene.focus({preventScroll: true});

    record.addEventListener('click', act(function () { Module._web_record(); }));
    pause.addEventListener('click', act(function () { Module._web_toggle_pause(); }));
    document.getElementById('back').addEventListener('click', act(function () { Module._web_step(-1); }));
    document.getElementById('forward').addEventListener('click', act(function () { Module._web_step(1); }));
    document.getElementById('take-over').addEventListener('click', act(function () { Module._web_take_over(); }));
    speed.addEventListener('change', act(function () {
      Module._web_speed(Number(speed.value) - Module._web_timeline_speed());
    }));
    // The slider keeps the keyboard: its own keys move it a tick at a time.
    seek.addEventListener('input', function () {
      Module._web_seek(Number(seek.value));
      Module.sessionChanged();
    });

    // The keys as buttons: each gives the program the event its key gives
    // on the scene, which then has the keyboard again.
    for (const button of document.querySelectorAll('#keys button')) {
      button.addEventListener('click', act(function () { withText(button.dataset.key, Module._web_key); }));
    }

    // The help: the keys and the mouse as --help lists them, a row each:
    // a line that starts in the first column heads a list, the others hold
    // the input, then its effect from two spaces on, which lines that start
    // with more spaces go on.
    const help = document.getElementById('keys-help');
    let effect = null;
    for (const line of Module.UTF8ToString(Module._web_keys_text()).split('\n')) {
      if (line.trim() === '') continue;
      if (line.startsWith('   ')) {
        effect.textContent += ' ' + line.trim();
        continue;
      }
      const row = help.insertRow();
      if (!line.startsWith(' ')) {
        const heading = document.createElement('th');
        heading.colSpan = 2;
        heading.textContent = line;
        row.appendChild(heading);
      } else {
        const columns = line.trim().split(/\s{2,}/);
        row.insertCell().textContent = columns[0];
        effect = row.insertCell();
        effect.textContent = columns.slice(1).join(' ');
      }
    }

    // One option a ready-made world: its name, and the list's last column,
    // its description.
    for (const line of Module.UTF8ToString(Module._web_scene_list()).split('\n')) {
      const columns = line.trim().split(/\s{2,}/);
      if (columns[0] === '') continue;
      const option = document.createElement('option');
      option.value = columns[0].replace(/\[.*$/, '');
      option.textContent = option.value + ': ' + columns[columns.length - 1];
      scenes.appendChild(option);
    }
    scenes.addEventListener('change', act(function () {
      if (scenes.value !== '') withText(scenes.value, Module._web_open_scene);
      scenes.value = '';
    }));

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

    record.disabled = false;
    open.disabled = false;
    scenes.disabled = false;
    // The other page scripts start (link.js, touch.js, video.js).
    document.dispatchEvent(new Event('quarkwell-ready'));
    document.body.dataset.ready = 'yes';
  },
};

// The page around the program: the canvas that takes the keyboard, the
// record button, a log opened or dropped for replay. Loaded before the
// program, whose loader reads `Module`.
'use strict';

var Module = {
  onRuntimeInitialized: function () {
    const scene = document.getElementById('quarkwell');
    const record = document.getElementById('record');
    const open = document.getElementById('open-log');

    // A right press makes a particle; it opens no menu.
    scene.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    scene.focus({preventScroll: true});

    record.addEventListener('click', function () {
      const on = Module._web_record() !== 0;
      record.textContent = on ? 'Stop recording and download session.qwl'
                              : 'Record (restarts the world)';
      scene.focus({preventScroll: true});
    });

    const replay = function (file) {
      file.arrayBuffer().then(function (buffer) {
        const bytes = new Uint8Array(buffer);
        const data = Module._malloc(Math.max(bytes.length, 1));
        Module.HEAPU8.set(bytes, data);
        const nameSize = Module.lengthBytesUTF8(file.name) + 1;
        const name = Module._malloc(nameSize);
        Module.stringToUTF8(file.name, name, nameSize);
        Module._web_open_log(data, bytes.length, name);
        Module._free(name);
        Module._free(data);
        record.textContent = 'Record (restarts the world)';
        scene.focus({preventScroll: true});
      });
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
    document.body.dataset.ready = 'yes';
  },
};

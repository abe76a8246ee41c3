// The program as the page's scripts call it: every function the program
// exports (src/web/exports.cpp), each wrapped once here so that the scripts
// pass and get JavaScript values (texts, bytes, numbers, parsed JSON) and
// never touch the program's memory themselves. `Module` is the program's
// loader's object: page.js sets its start, output.js calls its download.
// Loaded first of the page's scripts.
'use strict';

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
};

// The program's memory, between calls: bytes, and a text, in it while
// `use` runs, and texts and bytes read from it.
const programMemory = Object.freeze({
  withBytes: function (bytes, use) {
    const at = Module._malloc(Math.max(bytes.length, 1));
    Module.HEAPU8.set(bytes, at);
    const result = use(at, bytes.length);
    Module._free(at);
    return result;
  },
  withText: function (text, use) {
    const size = Module.lengthBytesUTF8(text) + 1;
    const at = Module._malloc(size);
    Module.stringToUTF8(text, at, size);
    const result = use(at);
    Module._free(at);
    return result;
  },
  text: (at) => Module.UTF8ToString(at),
  copy: (at, size) => Module.HEAPU8.slice(at, at + size),
});

const program = Object.freeze({
  // The session: its state sent as the event "quarkwell-session", how
  // often its log has changed, its log's bytes (the whole of it, also
  // while looking back), what the list of kept sessions shows of it
  // ({ticks, ms, particles, inputs}), and the threads its tick runs on.
  publishSession: () => Module._web_publish_session(),
  sessionChanges: () => Module._web_session_changes(),
  sessionLog: () => {
    const at = Module._web_session_log();
    return programMemory.copy(at, Module._web_session_log_size());
  },
  sessionFacts: () => JSON.parse(programMemory.text(Module._web_session_facts())),
  threads: () => Module._web_threads(),

  // Another session in its place: a log replayed as an opened file
  // named `name` is; a ready-made world by name; a new world; a kept
  // log gone on from at its end, paused there (empty, or why it cannot
  // be read, with nothing changed).
  openLog: (bytes, name) => programMemory.withBytes(bytes, (data, size) =>
    programMemory.withText(name, (named) => Module._web_open_log(data, size, named))),
  openScene: (name) => programMemory.withText(name, Module._web_open_scene),
  newWorld: () => Module._web_new_world(),
  goOn: (bytes) => (programMemory.withBytes(bytes, Module._web_go_on) === 1
    ? '' : programMemory.text(Module._web_go_on_problem())),

  // Saving: the session so far, or a kept log, as session.qwl with its
  // digest shown.
  saveLog: () => Module._web_save_log(),
  saveKeptLog: (bytes) => programMemory.withBytes(bytes, Module._web_save_kept_log),

  // The timeline's controls, and the total energy after each tick played
  // so far, read in place until the next tick.
  togglePause: () => Module._web_toggle_pause(),
  seek: (tick) => Module._web_seek(tick),
  speed: (change) => Module._web_speed(change),
  takeOver: () => Module._web_take_over(),
  energies: () => {
    const at = Module._web_energy_data() >> 3;
    return Module.HEAPF64.subarray(at, at + Module._web_energy_count());
  },

  // The event the key the browser names `key` gives on the scene, with
  // Ctrl held when `ctrl`.
  key: (key, ctrl) => programMemory.withText(key, (named) => Module._web_key(named, ctrl ? 1 : 0)),
  // The help's table of keys and the ready-made worlds.
  keyTable: () => JSON.parse(programMemory.text(Module._web_keys_json())),
  scenes: () => JSON.parse(programMemory.text(Module._web_scenes_json())),

  // Links: the link to `base` carrying a deflated log (empty, with the
  // message shown, when a page would not open it); a fragment read
  // ({read: 1, deflated} for a log's, 0 for another, -1 refused with
  // the message shown); the most a link's log inflates to; a link
  // refused for `problem`.
  link: (base, deflated) => programMemory.withBytes(deflated, (data, size) =>
    programMemory.withText(base, (named) => programMemory.text(Module._web_link(named, data, size)))),
  readLink: (fragment) => {
    const read = programMemory.withText(fragment, Module._web_link_read);
    if (read !== 1) return {read};
    return {read, deflated: programMemory.copy(Module._web_link_data(), Module._web_link_size())};
  },
  linkLogLimit: () => Module._web_link_log_limit(),
  refuseLink: (problem) => programMemory.withText(problem, Module._web_link_refused),

  // "Save video": the session's ticks, the log replayed beside the held
  // session (its ticks, or -1), its interval in ms, each next tick drawn
  // (0 after the last), and the session as it was.
  videoTicks: () => Module._web_video_ticks(),
  videoBegin: () => Module._web_video_begin(),
  videoInterval: () => Module._web_video_interval(),
  videoFrame: () => Module._web_video_frame(),
  videoEnd: () => Module._web_video_end(),
});

// What the program shows on the page beside its canvases: texts in the
// page's elements, the session's state as one event to the page's scripts,
// the ring around a finger held on the scene, and a finished session log
// handed to the user as a download.
mergeInto(LibraryManager.library, {
  qw_show: function (id, text) {
    document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
  },

  // Sent whenever the session may have changed: its title moved, a key went
  // to a replay, or one of the page's controls acted. page.js, link.js and
  // video.js listen.
  qw_session_state: function (title, replaying, tick, ticks, paused, speed) {
    document.dispatchEvent(new CustomEvent('quarkwell-session', {detail: {
      title: UTF8ToString(title), replaying: replaying !== 0,
      tick: tick, ticks: ticks, paused: paused !== 0, speed: speed,
    }}));
  },

  // Sent before a new session replaces the present one, while the program
  // still holds the present one (keeping.js keeps what it was).
  qw_new_session: function (fromLog) {
    document.dispatchEvent(new CustomEvent('quarkwell-new-session', {detail: {fromLog: fromLog !== 0}}));
  },

  // Around a finger held on the scene, a ring that fills up until the touch
  // is a right press, then stays full. Down, the scene takes the keyboard.
  qw_finger: function (state, x, y, fillMs) {
    const ring = document.getElementById('touch-ring');
    const scene = document.getElementById('quarkwell');
    if (state === 1) {
      scene.focus({preventScroll: true});
      ring.style.animationDuration = fillMs + 'ms';
      ring.style.left = (scene.offsetLeft + x) + 'px';
      ring.style.top = (scene.offsetTop + y) + 'px';
      ring.classList.remove('made');
    }
    if (state === 2) ring.classList.add('made');
    ring.hidden = state === 0;
  },

  qw_download: function (bytes, size, name) {
    Module.download(new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'application/octet-stream'}),
                    UTF8ToString(name));
  },
});

// What the program shows on the page beside its canvases: texts in the
// page's elements, the draw window's title, the session's controls brought
// up to date, a new log for a link, and a finished session log handed to
// the user as a download.
mergeInto(LibraryManager.library, {
  qw_show: function (id, text) {
    document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
  },

  // The title changes with every move of a replay: the page's title and the
  // position beside the timeline show it, and the timeline follows.
  qw_title: function (title) {
    const text = UTF8ToString(title);
    document.title = text;
    document.getElementById('position').textContent = text;
    Module.sessionChanged();
  },

  qw_session_changed: function () {
    Module.sessionChanged();
  },

  // The other page scripts listen (link.js).
  qw_log_kept: function () {
    document.dispatchEvent(new Event('quarkwell-log-kept'));
  },

  qw_download: function (bytes, size, name) {
    Module.download(new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'application/octet-stream'}),
                    UTF8ToString(name));
  },
});

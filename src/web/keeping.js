// The page keeps the present session in the browser's IndexedDB as it goes:
// its log's bytes alone, written at most a second after the log changed and
// not while it stands still. Loaded without a link, the page offers to go on
// from the kept session, the world as it was at its last tick with the whole
// log to look back over, or to start fresh; a kept log the program's reader
// refuses is dropped with one line. A log beyond what a link holds is not
// kept: the page says so and offers the file. Loaded after page.js, before
// the program.
'use strict';

(function () {
  const store = 'sessions';
  const key = 'present';
  const every = 1000;

  // One request on the store, done once its transaction is.
  const database = function () {
    return new Promise(function (resolve, reject) {
      const opening = indexedDB.open('quarkwell', 1);
      opening.onupgradeneeded = function () { opening.result.createObjectStore(store); };
      opening.onsuccess = function () { resolve(opening.result); };
      opening.onerror = function () { reject(opening.error); };
    });
  };
  const request = function (db, mode, make) {
    return new Promise(function (resolve, reject) {
      const transaction = db.transaction(store, mode);
      const asked = make(transaction.objectStore(store));
      transaction.oncomplete = function () { resolve(asked.result); };
      transaction.onerror = transaction.onabort = function () { reject(transaction.error); };
    });
  };

  document.addEventListener('quarkwell-ready', async function () {
    const offer = document.getElementById('go-on');
    const note = document.getElementById('kept-note');
    const message = document.getElementById('message');
    const limit = Module._web_link_log_limit();
    document.getElementById('kept-limit').textContent = `${limit / 1048576} MiB`;
    document.getElementById('save-long-log').addEventListener('click', act(function () {
      Module._web_save_log();
    }));

    let db;
    try {
      db = await database();
    } catch (e) {
      console.warn(`quarkwell: the session is not kept here: ${e.message}`);
      return;
    }

    // The changes of the log last written, and whether one is being written.
    // A replay short of its end is not written: the log's end digest would
    // play it to its end under the user's eyes (and its energy curve with
    // it); an opened log is kept once played to its end or taken over.
    let kept = -1, writing = false, atEnd = true;
    const keep = async function () {
      const changes = Module._web_session_changes();
      if (changes !== kept && !writing && offer.hidden && atEnd) {
        const at = Module._web_session_log();
        const size = Module._web_session_log_size();
        note.hidden = size <= limit;
        if (size <= limit) {
          const log = Module.HEAPU8.slice(at, at + size);
          writing = true;
          try {
            await request(db, 'readwrite', (s) => s.put(log, key));
            kept = changes;
          } catch (e) {
            console.warn(`quarkwell: the session was not kept: ${e.message}`);
          } finally {
            writing = false;
          }
        } else {
          kept = changes;
        }
      }
      // Whether the kept log is the present one, for the tests to wait on.
      document.body.dataset.kept = Module._web_session_changes() === kept ? 'yes' : 'no';
    };
    const keepOn = function () {
      setInterval(keep, every);
      document.addEventListener('visibilitychange', function () { if (document.hidden) keep(); });
    };

    // Gone on from or started fresh: the offer closes and the keeping starts.
    const close = function () {
      if (offer.hidden) return;
      offer.hidden = true;
      kept = Module._web_session_changes();
    };
    document.getElementById('go-on-yes').addEventListener('click', act(function () {
      Module._web_take_over();
      close();
    }));
    document.getElementById('go-on-no').addEventListener('click', act(function () {
      Module._web_new_world();
      close();
    }));
    // The world taken over, or another one opened, answers it too. Any
    // state sent may come with a change, until the next look.
    document.addEventListener('quarkwell-session', function (e) {
      if (!e.detail.replaying) close();
      atEnd = !e.detail.replaying || e.detail.tick === e.detail.ticks;
      document.body.dataset.kept = 'no';
    });

    const linked = /^#log=/.test(location.hash);
    const asked = sessionStorage.getItem('quarkwell-going-on') === null;
    sessionStorage.removeItem('quarkwell-going-on');
    let stored;
    if (!linked) {
      try {
        stored = await request(db, 'readonly', (s) => s.get(key));
      } catch (e) {
        console.warn(`quarkwell: the kept session could not be read: ${e.message}`);
      }
    }
    if (stored instanceof ArrayBuffer) stored = new Uint8Array(stored);
    if (stored !== undefined) {
      let read = 0;
      if (stored instanceof Uint8Array) withBytes(stored, function (data, size) { read = Module._web_go_on(data, size); });
      if (read === 1) {
        kept = Module._web_session_changes();
        if (asked) {
          document.getElementById('go-on-summary').textContent = Module.UTF8ToString(Module._web_session_summary());
          offer.hidden = false;
          document.getElementById('go-on-yes').focus();
        } else {
          Module._web_take_over();
        }
        Module._web_publish_session();
      } else {
        const why = stored instanceof Uint8Array ? Module.UTF8ToString(Module._web_go_on_problem()) : 'not a log';
        await request(db, 'readwrite', (s) => s.delete(key)).catch(function () {});
        message.textContent = `quarkwell: the kept session could not be read (${why}): it was dropped`;
      }
    }
    keepOn();
  });
})();

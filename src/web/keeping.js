// The page keeps its sessions in the browser's IndexedDB, a list of them as
// the desktop keeps its files: each session's log, when it began and last
// changed, its length, its particles at its end and a small picture of its
// last frame. The present session is written at most a second after its log
// changed and not while it stands still, and once more as another session
// replaces it. A session is kept from its first input, or, opened or
// linked, once it has played to its end or been taken over; New, a world,
// a log opened or a link start a new one beside the kept ones. The newest
// `bound.count` within `bound.bytes` stay; the oldest go first, with one
// line. Loaded without a link, the page offers to go on from the latest,
// the world as it was at its last tick with the whole log to look back
// over, or to start fresh; a kept log the program's reader refuses is
// dropped with one line. A log beyond what a link holds is not kept: the
// page says so and offers the file. A browser that refuses the storage, or
// whose storage is full, gets one line and the page goes on keeping
// nothing. Sessions (sessions.js) lists them through `keptSessions`.
// Loaded after page.js, before the program.
'use strict';

const keptSessions = (function () {
  const bound = {count: 50, bytes: 100 * 1048576};
  const every = 1000;
  // Version 1 held the present session's log alone, in the store "sessions"
  // under the key "present".
  const version = 2;

  // The database, its version 1 moved into the list: the log kept becomes
  // the list's first session, its facts known once it is gone on from.
  const database = function () {
    return new Promise(function (resolve, reject) {
      const opening = indexedDB.open('quarkwell', version);
      opening.onupgradeneeded = function (e) {
        const db = opening.result;
        const list = db.createObjectStore('kept', {keyPath: 'id', autoIncrement: true});
        const logs = db.createObjectStore('logs');
        if (e.oldVersion !== 1) return;
        opening.transaction.objectStore('sessions').get('present').onsuccess = function (got) {
          const log = got.target.result;
          db.deleteObjectStore('sessions');
          if (log === undefined) return;
          const now = Date.now();
          list.add({began: now, changed: now, ticks: null, ms: null, particles: null, picture: null,
                    size: log.byteLength || 0}).onsuccess = function (added) {
            logs.put(log, added.target.result);
          };
        };
      };
      opening.onsuccess = function () {
        // A newer page in another tab asks for the store: this one lets go.
        opening.result.onversionchange = function () { opening.result.close(); };
        resolve(opening.result);
      };
      opening.onerror = function () { reject(opening.error); };
      opening.onblocked = function () { reject(new Error('another tab holds an older page')); };
    });
  };
  // `work` on the stores in one transaction, done once it is: its result.
  const transaction = function (db, mode, work) {
    return new Promise(function (resolve, reject) {
      const t = db.transaction(['kept', 'logs'], mode);
      const result = {};
      work(t.objectStore('kept'), t.objectStore('logs'), result);
      t.oncomplete = function () { resolve(result); };
      t.onerror = t.onabort = function () { reject(t.error); };
    });
  };

  // A session's facts, with the `id` it has in the list if any, and its
  // log, written; then the oldest beyond the bound dropped, never this one:
  // its id, and how many went.
  const write = function (db, facts, log) {
    return transaction(db, 'readwrite', function (list, logs, result) {
      result.dropped = 0;
      list.put(facts).onsuccess = function (put) {
        const id = result.id = put.target.result;
        logs.put(log, id);
        list.getAll().onsuccess = function (got) {
          const oldest = got.target.result.sort((a, b) => a.changed - b.changed);
          let count = oldest.length, size = oldest.reduce((sum, k) => sum + k.size, 0);
          for (const k of oldest) {
            if (count <= bound.count && size <= bound.bytes) break;
            if (k.id === id) continue;
            list.delete(k.id);
            logs.delete(k.id);
            --count;
            size -= k.size;
            ++result.dropped;
          }
        };
      };
    });
  };

  // The page's place for the picture, 96 pixels square.
  const thumbnail = document.createElement('canvas');
  thumbnail.width = thumbnail.height = 96;
  // The scene as it shows now, as a small WebP (or PNG) to come.
  const picture = function () {
    const g = thumbnail.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, thumbnail.width, thumbnail.height);
    g.drawImage(document.getElementById('quarkwell'), 0, 0, thumbnail.width, thumbnail.height);
    return new Promise(function (resolve) { thumbnail.toBlob(resolve, 'image/webp', 0.8); });
  };

  // "M:SS" of a length in milliseconds, and the length and the particles of
  // a session's facts, as the list and the offer show them.
  const clock = function (ms) {
    const s = Math.floor(ms / 1000);
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  };
  const summary = (f) => f.ticks === null
    ? 'its length not known yet'
    : `${clock(f.ms)}, ${f.particles} particle${f.particles === 1 ? '' : 's'}`;
  const when = (time) => new Date(time).toLocaleString(undefined, {dateStyle: 'medium', timeStyle: 'short'});

  let db = null;
  // Why nothing is kept here, once the store is refused or full.
  let refusal = '';
  // The present session: its id in the list once written, when it began,
  // whether it came from a log, and whether it is to be kept (not once its
  // entry was deleted).
  let present = {id: undefined, began: Date.now(), fromLog: false, keep: true};
  // The changes of the log last written, whether a replay shows its end.
  let kept = -1, atEnd = true;
  // Every write, one after another.
  let writes = Promise.resolve();
  let message, note, offer, limit;

  const changed = function () { document.dispatchEvent(new Event('quarkwell-kept')); };
  const refuse = function (why) {
    db = null;
    refusal = why.replace(/\.$/, '');
    message.textContent = `quarkwell: this browser keeps no sessions here (${refusal})`;
    changed();
  };

  // The present session as it stands (its log, facts and picture), or null
  // when it is not to be kept yet; a log beyond what a link holds is not
  // kept, and the page says so.
  const snapshot = function () {
    const facts = program.sessionFacts();
    if (!present.keep || (!present.fromLog && facts.inputs === 0)) return null;
    const log = program.sessionLog();
    note.hidden = log.length <= limit;
    if (log.length > limit) return null;
    return {session: present, log, facts, picture: picture()};
  };
  // Writes a snapshot in its session's entry, a new one for a session not
  // in the list yet.
  const store = async function (snap) {
    const facts = {began: snap.session.began, changed: Date.now(), ticks: snap.facts.ticks,
                   ms: snap.facts.ms, particles: snap.facts.particles, picture: await snap.picture};
    facts.size = snap.log.byteLength + (facts.picture ? facts.picture.size : 0);
    if (snap.session.id !== undefined) facts.id = snap.session.id;
    if (!db || !snap.session.keep) return false;
    try {
      const written = await write(db, facts, snap.log);
      snap.session.id = written.id;
      if (written.dropped > 0) {
        message.textContent = `quarkwell: ${written.dropped === 1 ? 'the oldest kept session was'
            : `the ${written.dropped} oldest kept sessions were`} dropped: this browser keeps the latest ` +
            `${bound.count} sessions, within ${bound.bytes / 1048576} MiB`;
      }
      changed();
      return true;
    } catch (e) {
      if (e && e.name === 'QuotaExceededError') refuse('its storage is full');
      else console.warn(`quarkwell: the session was not kept: ${e && e.message}`);
      return false;
    }
  };
  const queue = function (job) {
    writes = writes.then(job);
    return writes;
  };

  // Every second: the present session written if its log changed.
  let busy = false;
  const keep = async function () {
    if (db && !busy && offer.hidden && atEnd) {
      const changes = program.sessionChanges();
      if (changes !== kept) {
        const snap = snapshot();
        busy = true;
        if (!snap || await queue(() => store(snap))) kept = changes;
        busy = false;
      }
    }
    // Whether the kept log is the present one, for the tests to wait on.
    document.body.dataset.kept = program.sessionChanges() === kept ? 'yes' : 'no';
  };

  // Another session comes: the present one written as it stands, if it
  // changed since, and the next one begins unkept.
  document.addEventListener('quarkwell-new-session', function (e) {
    if (db && offer && offer.hidden && atEnd && program.sessionChanges() !== kept) {
      const snap = snapshot();
      if (snap) queue(() => store(snap));
    }
    present = {id: undefined, began: Date.now(), fromLog: e.detail.fromLog, keep: true};
    kept = -1;
  });
  // A replay short of its end is not written: the log's end digest would
  // play it to its end under the user's eyes (and its energy curve with
  // it). Any state sent may come with a change, until the next look.
  document.addEventListener('quarkwell-session', function (e) {
    atEnd = !e.detail.replaying || e.detail.tick === e.detail.ticks;
    document.body.dataset.kept = 'no';
  });

  // The kept session `id`'s facts and log; the log undefined when gone.
  const read = (id) => transaction(db, 'readonly', function (list, logs, result) {
    list.get(id).onsuccess = (got) => { result.facts = got.target.result; };
    logs.get(id).onsuccess = (got) => {
      const log = got.target.result;
      result.log = log instanceof ArrayBuffer ? new Uint8Array(log) : log;
    };
  });
  const remove = (id) => transaction(db, 'readwrite', function (list, logs) {
    list.delete(id);
    logs.delete(id);
  });
  // Goes on from a kept log: 1, or 0 with it dropped and the line shown.
  const goOn = async function (id, log) {
    const why = log instanceof Uint8Array ? program.goOn(log) : 'not a log';
    if (why === '') return 1;
    await remove(id).catch(function () {});
    changed();
    message.textContent = `quarkwell: the kept session could not be read (${why}): it was dropped`;
    return 0;
  };
  // The session gone on from, taken over, is the present one, live, kept
  // as it was.
  const adopt = function (id, facts) {
    present = {id, began: facts.began, fromLog: true, keep: true};
    kept = program.sessionChanges();
  };

  // The offer at load: the latest kept session gone on from, behind the
  // question; without asking after the page reloaded itself.
  const offerLatest = async function (latest) {
    const asked = sessionStorage.getItem('quarkwell-going-on') === null;
    sessionStorage.removeItem('quarkwell-going-on');
    const got = await read(latest.id);
    if (await goOn(latest.id, got.log) !== 1) return;
    const facts = program.sessionFacts();
    const yes = document.getElementById('go-on-yes');
    // Gone on from: the offer closes and the keeping starts.
    const goneOn = function () {
      adopt(latest.id, latest);
      offer.hidden = true;
    };
    yes.addEventListener('click', act(function () {
      program.takeOver();
      goneOn();
    }));
    // Started fresh, or another session opened: the offer closes.
    document.getElementById('go-on-no').addEventListener('click', act(program.newWorld));
    document.addEventListener('quarkwell-new-session', function () { offer.hidden = true; });
    // Taken over on the scene (Return) answers it too.
    document.addEventListener('quarkwell-session', function (e) {
      if (!offer.hidden && !e.detail.replaying) goneOn();
    });
    if (asked) {
      document.getElementById('go-on-summary').textContent = `${when(latest.changed)}, ${summary(facts)}`;
      offer.hidden = false;
      yes.focus();
    } else {
      program.takeOver();
      adopt(latest.id, latest);
    }
    // Kept before its facts were: they are written now.
    if (latest.ticks === null) {
      const snap = {session: {id: latest.id, began: latest.began, keep: true}, log: got.log, facts,
                    picture: new Promise(requestAnimationFrame).then(picture)};
      queue(() => store(snap));
    }
    program.publishSession();
  };

  document.addEventListener('quarkwell-ready', async function () {
    message = document.getElementById('message');
    note = document.getElementById('kept-note');
    offer = document.getElementById('go-on');
    limit = program.linkLogLimit();
    document.getElementById('kept-limit').textContent = `${limit / 1048576} MiB`;
    document.getElementById('save-long-log').addEventListener('click', act(program.saveLog));
    try {
      db = await database();
    } catch (e) {
      refuse(e && e.message ? e.message : 'no IndexedDB');
      return;
    }
    changed();
    if (!/^#log=/.test(location.hash)) {
      try {
        const [latest] = await keptSessions.list();
        if (latest) await offerLatest(latest);
      } catch (e) {
        console.warn(`quarkwell: the kept sessions could not be read: ${e.message}`);
      }
    }
    setInterval(keep, every);
    document.addEventListener('visibilitychange', function () { if (document.hidden) keep(); });
  });

  return {
    bound,
    clock,
    summary,
    when,
    // Why nothing is kept here, or empty.
    refusal: () => refusal,
    // The present session's id in the list, if it is there.
    presentId: () => present.id,
    // The kept sessions' facts, newest first.
    list: function () {
      if (!db) return Promise.resolve([]);
      return transaction(db, 'readonly', function (list, logs, result) {
        list.getAll().onsuccess = (got) => {
          result.all = got.target.result.sort((a, b) => b.changed - a.changed);
        };
      }).then((result) => result.all);
    },
    // Goes on from the kept session `id` at its end, live, with its whole
    // log behind it; the present session written first.
    open: async function (id) {
      const got = await read(id);
      if (await goOn(id, got.log) === 1) {
        program.takeOver();
        adopt(id, got.facts);
      }
      program.publishSession();
      focusScene();
    },
    // The kept session `id`'s log as a file, the present one as it stands.
    save: async function (id) {
      if (id === present.id) {
        program.saveLog();
        return;
      }
      const got = await read(id);
      if (got.log) program.saveKeptLog(got.log);
    },
    // Deletes the kept session `id`; the present one is not kept again
    // until another session begins.
    remove: async function (id) {
      if (id === present.id) present.keep = false;
      await remove(id);
      changed();
    },
  };
})();

// The page keeps its sessions in the browser's IndexedDB, a list of them as
// the desktop keeps its files: each session's log, when it began and last
// changed, its length, its particles at its end and a small picture of its
// last frame. The present session is written at most a second after its log
// changed and not while it stands still, and once more as another session
// replaces it. A session is kept from its first input, or, opened or
// linked, once it has played to its end or been taken over; New, a world,
// a log opened or a link start a new one beside the kept ones. The newest
// `keptStore.bound.count` within its `bytes` stay; the oldest go first, with one
// line. Loaded without a link, the page offers to go on from the latest,
// the world as it was at its last tick with the whole log to look back
// over, or to start fresh; a kept log the program's reader refuses is
// dropped with one line. A log beyond what a link holds is not kept: the
// page says so and offers the file. A browser that refuses the storage, or
// whose storage is full, gets one line and the page goes on keeping
// nothing. Sessions (sessions.js) lists them through `keptSessions`.
// Loaded after page.js, before the program.
'use strict';

// The database of the kept sessions: a list of their facts ("kept") and
// their logs ("logs") under the same ids, read and written each in a
// transaction of its own.
const keptStore = {
  // The newest `count` within `bytes` stay.
  bound: {count: 50, bytes: 100 * 1048576},
  // Version 1 held the present session's log alone, in the store "sessions"
  // under the key "present".
  version: 2,

  // The database, its version 1 moved into the list.
  open: function () {
    return new Promise(function (resolve, reject) {
      const opening = indexedDB.open('quarkwell', keptStore.version);
      opening.onupgradeneeded = function (e) { keptStore.upgrade(opening, e.oldVersion); };
      opening.onsuccess = function () {
        // A newer page in another tab asks for the store: this one lets go.
        opening.result.onversionchange = function () { opening.result.close(); };
        resolve(opening.result);
      };
      opening.onerror = function () { reject(opening.error); };
      opening.onblocked = function () { reject(new Error('another tab holds an older page')); };
    });
  },
  // The stores made; from version 1, the log kept becomes the list's first
  // session, its facts known once it is gone on from.
  upgrade: function (opening, oldVersion) {
    const db = opening.result;
    const list = db.createObjectStore('kept', {keyPath: 'id', autoIncrement: true});
    const logs = db.createObjectStore('logs');
    if (oldVersion !== 1) return;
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
  },
  // `work` on the stores in one transaction, done once it is: its result.
  transaction: function (db, mode, work) {
    return new Promise(function (resolve, reject) {
      const t = db.transaction(['kept', 'logs'], mode);
      const result = {};
      work(t.objectStore('kept'), t.objectStore('logs'), result);
      t.oncomplete = function () { resolve(result); };
      t.onerror = t.onabort = function () { reject(t.error); };
    });
  },

  // A session's facts, with the `id` it has in the list if any, and its
  // log, written; then the oldest beyond the bound dropped, never this one:
  // its id, and how many went.
  write: function (db, facts, log) {
    return keptStore.transaction(db, 'readwrite', function (list, logs, result) {
      result.dropped = 0;
      list.put(facts).onsuccess = function (put) {
        const id = result.id = put.target.result;
        logs.put(log, id);
        list.getAll().onsuccess = function (got) {
          const oldest = got.target.result.sort((a, b) => a.changed - b.changed);
          let count = oldest.length, size = oldest.reduce((sum, k) => sum + k.size, 0);
          for (const k of oldest) {
            if (count <= keptStore.bound.count && size <= keptStore.bound.bytes) break;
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
  },
  // The kept session `id`'s facts and log; the log undefined when gone.
  read: (db, id) => keptStore.transaction(db, 'readonly', function (list, logs, result) {
    list.get(id).onsuccess = (got) => { result.facts = got.target.result; };
    logs.get(id).onsuccess = (got) => {
      const log = got.target.result;
      result.log = log instanceof ArrayBuffer ? new Uint8Array(log) : log;
    };
  }),
  remove: (db, id) => keptStore.transaction(db, 'readwrite', function (list, logs) {
    list.delete(id);
    logs.delete(id);
  }),
  // The kept sessions' facts, newest first.
  list: (db) => keptStore.transaction(db, 'readonly', function (list, logs, result) {
    list.getAll().onsuccess = (got) => {
      result.all = got.target.result.sort((a, b) => b.changed - a.changed);
    };
  }).then((result) => result.all),
};

// The page's place for a kept session's picture, 96 pixels square.
const keptThumbnail = document.createElement('canvas');
keptThumbnail.width = keptThumbnail.height = 96;
// The scene as it shows now, as a small WebP (or PNG) to come.
function keptPicture() {
  const g = keptThumbnail.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, keptThumbnail.width, keptThumbnail.height);
  g.drawImage(document.getElementById('quarkwell'), 0, 0, keptThumbnail.width, keptThumbnail.height);
  return new Promise(function (resolve) { keptThumbnail.toBlob(resolve, 'image/webp', 0.8); });
}

// The keeping as it stands, between events.
const keeping = {
  // The database, null while there is none.
  db: null,
  // Why nothing is kept here, once the store is refused or full.
  refusal: '',
  // The present session: its id in the list once written, when it began,
  // whether it came from a log, and whether it is to be kept (not once its
  // entry was deleted).
  present: {id: undefined, began: Date.now(), fromLog: false, keep: true},
  // The changes of the log last written, and whether a replay shows its end.
  written: -1,
  atEnd: true,
  // Every write, one after another; whether the second's write is under way.
  writes: Promise.resolve(),
  busy: false,
  // The page's line, its note on a session too long to keep, the offer at
  // load, and the longest log a link holds, once the program runs.
  message: null,
  note: null,
  offer: null,
  limit: 0,
};

// The kept sessions changed: Sessions (sessions.js) lists them again.
function keptChanged() {
  document.dispatchEvent(new Event('quarkwell-kept'));
}
function refuseKeeping(why) {
  keeping.db = null;
  keeping.refusal = why.replace(/\.$/, '');
  keeping.message.textContent = `quarkwell: this browser keeps no sessions here (${keeping.refusal})`;
  keptChanged();
}

// The present session as it stands (its log, facts and picture), or null
// when it is not to be kept yet; a log beyond what a link holds is not
// kept, and the page says so.
function presentSnapshot() {
  const facts = program.sessionFacts();
  if (!keeping.present.keep || (!keeping.present.fromLog && facts.inputs === 0)) return null;
  const log = program.sessionLog();
  keeping.note.hidden = log.length <= keeping.limit;
  if (log.length > keeping.limit) return null;
  return {session: keeping.present, log, facts, picture: keptPicture()};
}
// Writes a snapshot in its session's entry, a new one for a session not
// in the list yet: whether it was.
async function storeSnapshot(snap) {
  const facts = {began: snap.session.began, changed: Date.now(), ticks: snap.facts.ticks,
                 ms: snap.facts.ms, particles: snap.facts.particles, picture: await snap.picture};
  facts.size = snap.log.byteLength + (facts.picture ? facts.picture.size : 0);
  if (snap.session.id !== undefined) facts.id = snap.session.id;
  if (!keeping.db || !snap.session.keep) return false;
  try {
    const stored = await keptStore.write(keeping.db, facts, snap.log);
    snap.session.id = stored.id;
    if (stored.dropped > 0) {
      keeping.message.textContent = `quarkwell: ${stored.dropped === 1 ? 'the oldest kept session was'
          : `the ${stored.dropped} oldest kept sessions were`} dropped: this browser keeps the latest ` +
          `${keptStore.bound.count} sessions, within ${keptStore.bound.bytes / 1048576} MiB`;
    }
    keptChanged();
    return true;
  } catch (e) {
    if (e && e.name === 'QuotaExceededError') refuseKeeping('its storage is full');
    else console.warn(`quarkwell: the session was not kept: ${e && e.message}`);
    return false;
  }
}
function queueWrite(job) {
  keeping.writes = keeping.writes.then(job);
  return keeping.writes;
}

// Every second: the present session written if its log changed.
async function keepPresent() {
  if (keeping.db && !keeping.busy && keeping.offer.hidden && keeping.atEnd) {
    const changes = program.sessionChanges();
    if (changes !== keeping.written) {
      const snap = presentSnapshot();
      keeping.busy = true;
      if (!snap || await queueWrite(() => storeSnapshot(snap))) keeping.written = changes;
      keeping.busy = false;
    }
  }
  // Whether the kept log is the present one, for the tests to wait on.
  document.body.dataset.kept = program.sessionChanges() === keeping.written ? 'yes' : 'no';
}

// Goes on from a kept log: 1, or 0 with it dropped and the line shown.
async function goOnFromKept(id, log) {
  const why = log instanceof Uint8Array ? program.goOn(log) : 'not a log';
  if (why === '') return 1;
  await keptStore.remove(keeping.db, id).catch(function () {});
  keptChanged();
  keeping.message.textContent = `quarkwell: the kept session could not be read (${why}): it was dropped`;
  return 0;
}
// The session gone on from, taken over, is the present one, live, kept
// as it was.
function adoptKept(id, facts) {
  keeping.present = {id, began: facts.began, fromLog: true, keep: true};
  keeping.written = program.sessionChanges();
}

// The offer at load: the latest kept session gone on from, behind the
// question; without asking after the page reloaded itself.
async function offerLatestKept(latest) {
  const asked = sessionStorage.getItem('quarkwell-going-on') === null;
  sessionStorage.removeItem('quarkwell-going-on');
  const got = await keptStore.read(keeping.db, latest.id);
  if (await goOnFromKept(latest.id, got.log) !== 1) return;
  const facts = program.sessionFacts();
  const offer = keeping.offer;
  const yes = document.getElementById('go-on-yes');
  // Gone on from: the offer closes and the keeping starts.
  const goneOn = function () {
    adoptKept(latest.id, latest);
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
    document.getElementById('go-on-summary').textContent =
        `${keptSessions.when(latest.changed)}, ${keptSessions.summary(facts)}`;
    offer.hidden = false;
    yes.focus();
  } else {
    program.takeOver();
    adoptKept(latest.id, latest);
  }
  // Kept before its facts were: they are written now.
  if (latest.ticks === null) {
    const snap = {session: {id: latest.id, began: latest.began, keep: true}, log: got.log, facts,
                  picture: new Promise(requestAnimationFrame).then(keptPicture)};
    queueWrite(() => storeSnapshot(snap));
  }
  program.publishSession();
}

// Once the program runs: the store opened, the latest session offered
// (not under a link, which opens its own), and the keeping started.
async function startKeeping() {
  keeping.message = document.getElementById('message');
  keeping.note = document.getElementById('kept-note');
  keeping.offer = document.getElementById('go-on');
  keeping.limit = program.linkLogLimit();
  document.getElementById('kept-limit').textContent = `${keeping.limit / 1048576} MiB`;
  document.getElementById('save-long-log').addEventListener('click', act(program.saveLog));
  try {
    keeping.db = await keptStore.open();
  } catch (e) {
    refuseKeeping(e && e.message ? e.message : 'no IndexedDB');
    return;
  }
  keptChanged();
  if (!/^#log=/.test(location.hash)) {
    try {
      const [latest] = await keptSessions.list();
      if (latest) await offerLatestKept(latest);
    } catch (e) {
      console.warn(`quarkwell: the kept sessions could not be read: ${e.message}`);
    }
  }
  setInterval(keepPresent, 1000);
  document.addEventListener('visibilitychange', function () { if (document.hidden) keepPresent(); });
}

// Another session comes: the present one written as it stands, if it
// changed since, and the next one begins unkept.
document.addEventListener('quarkwell-new-session', function (e) {
  if (keeping.db && keeping.offer && keeping.offer.hidden && keeping.atEnd &&
      program.sessionChanges() !== keeping.written) {
    const snap = presentSnapshot();
    if (snap) queueWrite(() => storeSnapshot(snap));
  }
  keeping.present = {id: undefined, began: Date.now(), fromLog: e.detail.fromLog, keep: true};
  keeping.written = -1;
});
// A replay short of its end is not written: the log's end digest would
// play it to its end under the user's eyes (and its energy curve with
// it). Any state sent may come with a change, until the next look.
document.addEventListener('quarkwell-session', function (e) {
  keeping.atEnd = !e.detail.replaying || e.detail.tick === e.detail.ticks;
  document.body.dataset.kept = 'no';
});
document.addEventListener('quarkwell-ready', startKeeping);

// The kept sessions as Sessions (sessions.js) and the offer show them.
const keptSessions = {
  bound: keptStore.bound,
  // "M:SS" of a length in milliseconds.
  clock: function (ms) {
    const s = Math.floor(ms / 1000);
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  },
  // The length and the particles of a session's facts.
  summary: (f) => f.ticks === null
    ? 'its length not known yet'
    : `${keptSessions.clock(f.ms)}, ${f.particles} particle${f.particles === 1 ? '' : 's'}`,
  when: (time) => new Date(time).toLocaleString(undefined, {dateStyle: 'medium', timeStyle: 'short'}),
  // Why nothing is kept here, or empty.
  refusal: () => keeping.refusal,
  // The present session's id in the list, if it is there.
  presentId: () => keeping.present.id,
  // The kept sessions' facts, newest first.
  list: function () {
    return keeping.db ? keptStore.list(keeping.db) : Promise.resolve([]);
  },
  // Goes on from the kept session `id` at its end, live, with its whole
  // log behind it; the present session written first.
  open: async function (id) {
    const got = await keptStore.read(keeping.db, id);
    if (await goOnFromKept(id, got.log) === 1) {
      program.takeOver();
      adoptKept(id, got.facts);
    }
    program.publishSession();
    focusScene();
  },
  // The kept session `id`'s log as a file, the present one as it stands.
  save: async function (id) {
    if (id === keeping.present.id) {
      program.saveLog();
      return;
    }
    const got = await keptStore.read(keeping.db, id);
    if (got.log) program.saveKeptLog(got.log);
  },
  // Deletes the kept session `id`; the present one is not kept again
  // until another session begins.
  remove: async function (id) {
    if (id === keeping.present.id) keeping.present.keep = false;
    await keptStore.remove(keeping.db, id);
    keptChanged();
  },
};

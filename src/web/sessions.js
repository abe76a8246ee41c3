// "Sessions": the sessions this browser keeps (keeping.js), newest first, in
// a dialog over the page: each with when it last changed, its length, its
// particles at its end and a picture of its last frame, and buttons to go on
// from it ("Open"), to save its log as a file ("Save") and to delete it.
// The list follows the store while the dialog is open, each row keeping its
// place and its buttons the keyboard. Loaded after keeping.js, before the
// program.
'use strict';

// The icons of a row's buttons.
const sessionIcons = {
  open: '<path class="fill" d="M7 5l12 7-12 7z"/>',
  save: '<path d="M12 4v11M7 10l5 5 5-5M5 20h14"/>',
  delete: '<path d="M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3"/>',
};

// A row's button: its icon and name, described by the row's facts.
function sessionAction(name, label, facts, act) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = name;
  b.innerHTML = `<svg class="icon" viewBox="0 0 24 24" aria-hidden="true">${sessionIcons[name]}</svg>`;
  const text = document.createElement('span');
  text.className = 'name';
  text.textContent = label;
  b.append(text);
  b.setAttribute('aria-describedby', facts.id);
  b.addEventListener('click', act);
  return b;
}

// A new row for the kept session `id`; Open closes `dialog` first.
function sessionRow(id, dialog) {
  const li = document.createElement('li');
  li.dataset.id = id;
  const picture = document.createElement('img');
  picture.alt = '';
  picture.width = picture.height = 96;
  const facts = document.createElement('div');
  facts.className = 'facts';
  facts.id = `kept-${id}`;
  const actions = document.createElement('div');
  actions.className = 'actions';
  actions.append(
      sessionAction('open', 'Open', facts, function () {
        dialog.close();
        keptSessions.open(id);
      }),
      sessionAction('save', 'Save', facts, function () { keptSessions.save(id); }),
      sessionAction('delete', 'Delete', facts, async function () {
        // The keyboard to the next row's Delete, or the one before it.
        const next = li.nextElementSibling || li.previousElementSibling;
        await keptSessions.remove(id);
        (next ? next.querySelector('.delete') : document.getElementById('sessions-close')).focus();
      }));
  li.append(picture, facts, actions);
  return li;
}

// A row's picture and facts as `k` has them: when, length and particles.
function fillSessionRow(li, k) {
  const picture = li.querySelector('img');
  if (picture.dataset.changed !== String(k.changed)) {
    if (picture.src) URL.revokeObjectURL(picture.src);
    if (k.picture) picture.src = URL.createObjectURL(k.picture);
    picture.dataset.changed = k.changed;
  }
  const present = k.id === keptSessions.presentId();
  const facts = li.querySelector('.facts');
  const time = document.createElement('strong');
  time.textContent = keptSessions.when(k.changed);
  const summary = document.createElement('span');
  summary.className = 'summary';
  summary.textContent = keptSessions.summary(k);
  facts.replaceChildren(time, summary);
  if (present) {
    const now = document.createElement('span');
    now.className = 'now';
    now.textContent = 'this session';
    facts.append(now);
  }
  // The present session is already open.
  li.querySelector('.open').disabled = present;
}

document.addEventListener('quarkwell-ready', function () {
  const button = document.getElementById('sessions-open');
  const dialog = document.getElementById('sessions');
  const list = document.getElementById('sessions-list');
  const none = document.getElementById('sessions-none');
  document.getElementById('sessions-bound').textContent =
      `This browser keeps the latest ${keptSessions.bound.count} sessions, within ` +
      `${keptSessions.bound.bytes / 1048576} MiB: the oldest go first.`;

  // The rows as the store has them now: kept rows updated in place, so that
  // a button keeps the keyboard; gone ones removed, new ones added.
  const renderNow = async function () {
    const all = await keptSessions.list();
    const rows = new Map([...list.children].map((li) => [Number(li.dataset.id), li]));
    all.forEach(function (k, i) {
      const li = rows.get(k.id) || sessionRow(k.id, dialog);
      rows.delete(k.id);
      fillSessionRow(li, k);
      if (list.children[i] !== li) list.insertBefore(li, list.children[i] || null);
    });
    for (const li of rows.values()) {
      const picture = li.querySelector('img');
      if (picture.src) URL.revokeObjectURL(picture.src);
      li.remove();
    }
    none.hidden = all.length > 0;
    none.textContent = keptSessions.refusal() === ''
      ? 'No session is kept in this browser yet: one is kept from its first input.'
      : `This browser keeps no sessions here (${keptSessions.refusal()}).`;
  };

  // One after another, the list busy meanwhile.
  let rendered = Promise.resolve(), pending = 0;
  const render = function () {
    ++pending;
    list.setAttribute('aria-busy', 'true');
    rendered = rendered.then(renderNow)
        .catch((e) => console.warn(`quarkwell: the sessions could not be listed: ${e.message}`))
        .then(() => { if (--pending === 0) list.setAttribute('aria-busy', 'false'); });
    return rendered;
  };

  button.addEventListener('click', function () {
    render();
    dialog.showModal();
  });
  document.getElementById('sessions-close').addEventListener('click', function () { dialog.close(); });
  document.addEventListener('quarkwell-kept', function () { if (dialog.open) render(); });
  button.disabled = false;
});

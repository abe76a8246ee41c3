// What the page lays over itself or folds away: the messages as toasts that
// go by themselves, the worlds' menu, the two tabs under which the panel and
// the buttons for the keys share a place on a small screen, and the help's
// dialog. None of it needs the program; loaded after page.js, which fills
// the menu's items and the help once the program runs.
'use strict';

// The menu `menu` under (or beside) its button `button`: the arrows, Home,
// End and a letter move among its items, Escape closes it, and choosing an
// item, a press elsewhere or Tab closes it too.
function menuButton(button, menu) {
  const items = () => [...menu.querySelectorAll('[role="menuitem"]')];
  // Under the button where it fits, beside it (the rail) where it does not,
  // always within the screen.
  const place = function () {
    const r = button.getBoundingClientRect();
    const w = menu.offsetWidth, h = menu.offsetHeight, edge = 8;
    const below = r.bottom + 4 + h <= innerHeight - edge || r.right + 4 + w > innerWidth - edge;
    const left = below ? r.left : r.right + 4;
    const top = below ? r.bottom + 4 : r.top;
    menu.style.left = `${Math.max(edge, Math.min(left, innerWidth - w - edge))}px`;
    menu.style.top = `${Math.max(edge, Math.min(top, innerHeight - h - edge))}px`;
  };
  const open = function (last) {
    menu.hidden = false;
    button.setAttribute('aria-expanded', 'true');
    place();
    const all = items();
    if (all.length > 0) all[last ? all.length - 1 : 0].focus();
  };
  const close = function (refocus) {
    if (menu.hidden) return;
    menu.hidden = true;
    button.setAttribute('aria-expanded', 'false');
    if (refocus) button.focus();
  };
  button.addEventListener('click', function () {
    if (menu.hidden) open(false);
    else close(true);
  });
  button.addEventListener('keydown', function (e) {
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    open(e.key === 'ArrowUp');
  });
  menu.addEventListener('keydown', function (e) {
    const all = items();
    const at = all.indexOf(document.activeElement);
    let to = -1;
    if (e.key === 'ArrowDown') to = (at + 1) % all.length;
    else if (e.key === 'ArrowUp') to = (at - 1 + all.length) % all.length;
    else if (e.key === 'Home') to = 0;
    else if (e.key === 'End') to = all.length - 1;
    else if (e.key === 'Escape') close(true);
    else if (e.key === 'Tab') close(false);
    else if (e.key.length === 1 && /\S/.test(e.key)) {
      // The next item whose name starts with the letter.
      for (let k = 1; k <= all.length && to < 0; ++k) {
        const item = all[(at + k) % all.length];
        if (item.dataset.name.toLowerCase().startsWith(e.key.toLowerCase())) to = (at + k) % all.length;
      }
    } else {
      return;
    }
    if (e.key !== 'Tab') e.preventDefault();
    if (to >= 0) all[to].focus();
  });
  // After the item's own click.
  menu.addEventListener('click', function (e) {
    if (e.target.closest('[role="menuitem"]')) close(false);
  });
  document.addEventListener('pointerdown', function (e) {
    if (!menu.contains(e.target) && !button.contains(e.target)) close(false);
  });
  addEventListener('resize', function () { close(false); });
}

// Messages: a toast shows when its text changes and goes after a while;
// one cleared goes at once.
function setUpToasts() {
  const timers = new Map();
  const show = function (toast, ms) {
    toast.classList.add('shown');
    clearTimeout(timers.get(toast));
    if (ms > 0) timers.set(toast, setTimeout(function () { toast.classList.remove('shown'); }, ms));
  };
  const hide = function (toast) {
    clearTimeout(timers.get(toast));
    toast.classList.remove('shown');
  };
  const watch = function (toast, changed) {
    new MutationObserver(changed).observe(toast, {childList: true, characterData: true, subtree: true,
                                                  attributes: true, attributeFilter: ['hidden']});
  };
  for (const [id, ms] of [['digest', 6000], ['message', 9000]]) {
    const toast = document.getElementById(id);
    watch(toast, function () {
      if (toast.textContent.trim() === '') hide(toast);
      else show(toast, ms);
    });
  }

  // The link made: its length and the field to select it in. It goes after
  // a while, but not while the keyboard is in it, nor while it offers the
  // log as a file.
  const linkBox = document.getElementById('link-box');
  const note = document.getElementById('link-note');
  const linkWhile = 10000;
  watch(linkBox, function () {
    if (document.getElementById('link-length').textContent === '' && note.hidden) hide(linkBox);
    else show(linkBox, note.hidden && !linkBox.contains(document.activeElement) ? linkWhile : 0);
  });
  linkBox.classList.add('keep');
  linkBox.addEventListener('focusin', function () { show(linkBox, 0); });
  linkBox.addEventListener('focusout', function (e) {
    if (!linkBox.contains(e.relatedTarget) && note.hidden && linkBox.classList.contains('shown')) show(linkBox, linkWhile);
  });
  // Closed, the too-long session's note stays away until it comes again.
  const longNote = document.getElementById('kept-note');
  watch(longNote, function () { if (longNote.hidden) longNote.classList.remove('dismissed'); });
  for (const close of document.querySelectorAll('#toasts .close')) {
    close.addEventListener('click', function () {
      const toast = close.closest('.toast');
      hide(toast);
      toast.classList.add('dismissed');
      focusScene();
    });
  }
}

// The panel and the keys: under two tabs where the screen is short of
// room, side by side elsewhere.
function setUpSideTabs() {
  const side = document.querySelector('.side');
  const tabs = [...side.querySelectorAll('[role="tab"]')];
  const sharing = matchMedia('(orientation: portrait) and (max-width: 639px), ' +
                             '(orientation: landscape) and (max-height: 499px)');
  const placeOf = (tab) => document.getElementById(tab.getAttribute('aria-controls'));
  const choose = function (chosen) {
    for (const tab of tabs) {
      const on = tab === chosen;
      tab.setAttribute('aria-selected', String(on));
      placeOf(tab).hidden = sharing.matches && !on;
    }
  };
  const follow = function () {
    side.classList.toggle('sharing', sharing.matches);
    for (const tab of tabs) {
      const place = placeOf(tab);
      if (place.dataset.role === undefined) place.dataset.role = place.getAttribute('role') || '';
      if (sharing.matches) {
        place.setAttribute('role', 'tabpanel');
        place.setAttribute('aria-labelledby', tab.id);
      } else {
        if (place.dataset.role) place.setAttribute('role', place.dataset.role);
        else place.removeAttribute('role');
        place.removeAttribute('aria-labelledby');
      }
    }
    choose(tabs.find((t) => t.getAttribute('aria-selected') === 'true'));
  };
  for (const tab of tabs) {
    // Chosen by a press, the scene has the keyboard again; by the keyboard,
    // the tab keeps it.
    tab.addEventListener('click', function (e) {
      choose(tab);
      if (e.detail > 0) focusScene();
    });
    tab.addEventListener('keydown', function (e) {
      if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
      const other = tabs[(tabs.indexOf(tab) + 1) % tabs.length];
      choose(other);
      other.focus();
    });
  }
  sharing.addEventListener('change', follow);
  follow();
}

// The help, over the page; Escape or its button closes it.
function setUpHelpDialog() {
  const help = document.getElementById('help');
  document.getElementById('help-open').addEventListener('click', function () { help.showModal(); });
  document.getElementById('help-close').addEventListener('click', function () { help.close(); });
}

setUpToasts();
setUpSideTabs();
menuButton(document.getElementById('worlds'), document.getElementById('worlds-menu'));
setUpHelpDialog();

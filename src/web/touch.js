// A finger on the scene canvas as the mouse it stands for: where it touches
// the pointer goes, and moving it is the pointer's motion; lifted soon where
// it touched, it is a left press (a tap selects); held there half a second,
// a right press (a new particle), released when it lifts. A ring around
// the finger fills up meanwhile and stays, full, while the press holds. One
// finger at a time; the mouse and a pen go on through the program's own
// listeners. Loaded after page.js, before the program.
'use strict';

document.addEventListener('quarkwell-ready', function () {
  const scene = document.getElementById('quarkwell');
  const ring = document.getElementById('touch-ring');
  // A touch held this long is a right press; one that wanders further than
  // `slop` CSS pixels is the pointer's motion only.
  const hold = 500;
  const slop = 10;
  // GLUT's buttons and states, as events.cpp hands them on.
  const left = 0, right = 2, down = 0, up = 1;
  ring.style.animationDuration = `${hold}ms`;

  // The finger followed: its pointer, where it touched and is, whether it
  // wandered, and whether it holds the right button.
  let finger = null;

  const follow = function (e) {
    const box = scene.getBoundingClientRect();
    finger.x = e.clientX - box.left;
    finger.y = e.clientY - box.top;
    // Outside the canvas the mouse would not be seen moving.
    if (finger.x < 0 || finger.y < 0 || finger.x >= box.width || finger.y >= box.height) return;
    Module._web_touch_move(finger.x, finger.y, finger.held ? 1 : 0);
  };
  const done = function () {
    clearTimeout(finger.timer);
    ring.hidden = true;
    ring.classList.remove('made');
    finger = null;
  };

  // A touch on the scene is the page's alone: the browser makes no mouse
  // events, scrolling, zooming, menu or fling of it (a fling would swallow
  // the next tap on a button).
  scene.addEventListener('touchstart', function (e) { e.preventDefault(); }, {passive: false});

  scene.addEventListener('pointerdown', function (e) {
    if (e.pointerType !== 'touch' || finger) return;
    scene.focus({preventScroll: true});
    finger = {id: e.pointerId, held: false, wandered: false};
    follow(e);
    finger.x0 = finger.x;
    finger.y0 = finger.y;
    ring.style.left = `${scene.offsetLeft + finger.x}px`;
    ring.style.top = `${scene.offsetTop + finger.y}px`;
    ring.hidden = false;
    finger.timer = setTimeout(function () {
      finger.held = true;
      ring.classList.add('made');
      Module._web_touch_press(right, down, finger.x, finger.y);
    }, hold);
  });

  scene.addEventListener('pointermove', function (e) {
    if (!finger || e.pointerId !== finger.id) return;
    follow(e);
    if (finger.held || finger.wandered) return;
    if (Math.hypot(finger.x - finger.x0, finger.y - finger.y0) > slop) {
      finger.wandered = true;
      clearTimeout(finger.timer);
      ring.hidden = true;
    }
  });

  scene.addEventListener('pointerup', function (e) {
    if (!finger || e.pointerId !== finger.id) return;
    if (finger.held) {
      Module._web_touch_press(right, up, finger.x, finger.y);
    } else if (!finger.wandered) {
      Module._web_touch_press(left, down, finger.x, finger.y);
      Module._web_touch_press(left, up, finger.x, finger.y);
    }
    done();
  });

  // The browser took the touch back: a held button is let go.
  scene.addEventListener('pointercancel', function (e) {
    if (!finger || e.pointerId !== finger.id) return;
    if (finger.held) Module._web_touch_press(right, up, finger.x, finger.y);
    done();
  });
});

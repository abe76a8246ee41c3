#include "input/arrows.h"

#include "input/codes.h"
#include "world/frame_due.h"
#include "world/quantities.h"
#include "world/state.h"

void alter_value(int key, double& value, double step) {
  if (key == key_up || key == key_right)
    value = value + step;
  else if (key == key_left || key == key_down)
    value = value - step;
}

void alter_values(int key, double& horizontal, double& vertical, double step) {
  switch (key) {
    case key_left: horizontal = horizontal - step; break;
    case key_right: horizontal = horizontal + step; break;
    case key_up: vertical = vertical + step; break;
    case key_down: vertical = vertical - step; break;
    default: break;
  }
}

void specKeyPress(int key, int, int) {
  // Only the arrows step a value; other special keys, modifiers among them,
  // change nothing.
  if (key != key_left && key != key_up && key != key_right && key != key_down) return;
  want_frame();
  const quantity& q = current_quantity();
  // A particle quantity needs a selected particle; with the list empty there
  // is none and the keys do nothing.
  particle* s = cur_particle;
  double* first = quantity_value(q, 0, s);
  if (first == nullptr) return;
  if (q.components == 2)
    alter_values(key, *first, *quantity_value(q, 1, s), q.step);
  else
    alter_value(key, *first, q.step);
  if (q.after != nullptr) (s->*q.after)();
}

#include "input/arrows.h"

#include "input/codes.h"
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
  particle* s = cur_particle;
  switch (cur_mode) {
    case mode_gravity: alter_values(key, acc_x, acc_y, acc_inc); return;
    case mode_wall_friction: alter_value(key, wall_friction, w_f_inc); return;
    case mode_drag: alter_value(key, drag, drag_inc); return;
    case mode_cursor_attract: alter_value(key, cursor_vel, cursor_vel_inc); return;
    default: break;
  }
  // The remaining modes act on the selected particle; with the list empty
  // there is none and the keys do nothing.
  if (s == nullptr) return;
  switch (cur_mode) {
    case mode_velocity: alter_values(key, s->vel_x, s->vel_y, vel_inc); break;
    case mode_mass: alter_value(key, s->mass, mass_inc); break;
    case mode_charge:
      alter_value(key, s->charge, charge_inc);
      s->charge_color();
      break;
    case mode_elacity:
      alter_value(key, s->elacity, elacity_inc);
      s->elacity_color();
      break;
    default: break;
  }
}

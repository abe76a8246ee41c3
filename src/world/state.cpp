#include "world/state.h"

// Every global's value is written by reset_state, before main and after.
int width;
int height;
int bar_height;
int delay;

double cursor_vel;
double cur_cursor_x;
double cur_cursor_y;

std::list<particle> particles;
particle* cur_particle = nullptr;

int cur_mode;

void reset_state() {
  width = 800;
  height = 800;
  bar_height = 200;
  delay = 20;
  acc_x = 0;
  acc_y = -0.0005;
  drag = 0.005;
  wall_friction = 0;
  cursor_vel = 0;
  cur_cursor_x = 0;
  cur_cursor_y = 0;
  particles.clear();
  cur_particle = nullptr;
  cur_mode = mode_velocity;
}

namespace {
// Every global holds its default before main. Defined after the list, so
// the list is constructed before it is cleared here.
[[maybe_unused]] const bool defaults_set = (reset_state(), true);
}  // namespace

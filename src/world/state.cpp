#include "world/state.h"

int width = 800;
int height = 800;
int bar_height = 200;
int delay = 20;

double cursor_vel;
double cur_cursor_x;
double cur_cursor_y;

std::list<particle> particles;
particle* cur_particle = nullptr;

int cur_mode;

void reset_state() {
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

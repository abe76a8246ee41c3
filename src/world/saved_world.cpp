#include "world/saved_world.h"

#include "world/state.h"

saved_world save_world() {
  saved_world w;
  w.particles.assign(particles.begin(), particles.end());
  std::int64_t i = 0;
  for (const particle& p : particles) {
    if (&p == cur_particle) w.selected = i;
    ++i;
  }
  w.mode = cur_mode;
  w.acc_x = acc_x;
  w.acc_y = acc_y;
  w.drag = drag;
  w.wall_friction = wall_friction;
  w.cursor_vel = cursor_vel;
  w.cursor_x = cur_cursor_x;
  w.cursor_y = cur_cursor_y;
  return w;
}

void open_world(const saved_world& w) {
  particles.assign(w.particles.begin(), w.particles.end());
  cur_particle = nullptr;
  std::int64_t i = 0;
  for (particle& p : particles)
    if (i++ == w.selected) cur_particle = &p;
  cur_mode = w.mode;
  acc_x = w.acc_x;
  acc_y = w.acc_y;
  drag = w.drag;
  wall_friction = w.wall_friction;
  cursor_vel = w.cursor_vel;
  cur_cursor_x = w.cursor_x;
  cur_cursor_y = w.cursor_y;
}

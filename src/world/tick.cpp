#include "world/tick.h"

#include "physics/pairs.h"
#include "world/frame_due.h"
#include "world/host.h"
#include "world/state.h"

// Cursor pull: a spring of gain cursor_vel from the selected particle to the
// pointer, acting on the velocity. A window of no area (minimised) has no
// pointer position in the world, so there is no pull then.
void cursor_pull(int w, int h) {
  if (cur_particle == nullptr || w <= 0 || h <= 0) return;
  const double tx = (cur_cursor_x + cur_cursor_x) / w - 1;
  const double ty = (cur_cursor_y * -2.0) / h + 1;
  cur_particle->vel_x = cur_particle->vel_x + (tx - cur_particle->x) * cursor_vel;
  cur_particle->vel_y = cur_particle->vel_y + (ty - cur_particle->y) * cursor_vel;
}

void move_particles() {
  for (particle& p : particles) p.instant();
}

void tick(int w, int h) {
  cursor_pull(w, h);
  move_particles();
  interact_pairs(particles);
}

void tick_reference(int w, int h) {
  cursor_pull(w, h);
  move_particles();
  interact_pairs_reference(particles);
}

void instant(int) {
  tick(host.draw_width(), host.draw_height());
  want_frame();
  host.arm_tick(delay);
}

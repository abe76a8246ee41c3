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
  const world_point target = pixel_to_world(cur_cursor_x, cur_cursor_y, w, h);
  cur_particle->vel_x = cur_particle->vel_x + (target.x - cur_particle->x) * cursor_vel;
  cur_particle->vel_y = cur_particle->vel_y + (target.y - cur_particle->y) * cursor_vel;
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

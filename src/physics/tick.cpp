#include "physics/tick.h"

#include <iterator>

#include "app/host.h"
#include "app/state.h"
#include "common/vector.h"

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

// Every unordered pair once, in list order. Overlapping pairs (sum of radii
// strictly greater than the distance) collide and are then pushed apart;
// every pair exerts the charge force. Within each interaction both members
// see the other as it was before that interaction; between interactions, and
// from pair to pair, every change counts.
void interact_pairs_reference() {
  for (auto a = particles.begin(); a != particles.end(); ++a) {
    for (auto b = std::next(a); b != particles.end(); ++b) {
      const double d = distance(a->x, a->y, b->x, b->y);
      const double r = a->radius() + b->radius();
      if (r > d) {
        const particle a1 = *a, b1 = *b;
        a->collide(b1, older_tie_angle);
        b->collide(a1, newer_tie_angle);
        const particle a2 = *a, b2 = *b;
        a->move_from(b2, older_tie_angle);
        b->move_from(a2, newer_tie_angle);
      }
      const particle a3 = *a, b3 = *b;
      a->magnetic_effect(b3);
      b->magnetic_effect(a3);
    }
  }
}

void tick_reference(int w, int h) {
  cursor_pull(w, h);
  move_particles();
  interact_pairs_reference();
}

void tick(int w, int h) {
  cursor_pull(w, h);
  move_particles();
  interact_pairs();
}

void instant(int) {
  tick(host.draw_width(), host.draw_height());
  host.arm_tick(delay);
}

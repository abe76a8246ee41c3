/*
 * Builds each particle locally, then appends and selects the list's copy.
 */
#include "world/spawn.h"

#include "world/state.h"

particle& spawn_particle(double x, double y) {
  particle p;
  p.reset();
  p.x = x;
  p.y = y;
  particles.push_back(p);
  cur_particle = &particles.back();
  return particles.back();
}

void start_world() {
  // Empties the list, so exactly one particle remains.
  reset_state();
  spawn_particle(0, 0);
}

/*
 * Copies the world's globals to a value and back. The selected particle is kept as an index,
 * because its address does not outlast the particle list.
 */
#include "world/saved_world.h"

#include "world/state.h"

saved_world save_world() {
  saved_world w;
  w.particles.assign(particles.begin(), particles.end());
  std::int64_t i = 0;
  for (const particle& p : particles) {
    // With no match, `selected` keeps its default of -1.
    if (&p == cur_particle) w.selected = i;
    ++i;
  }
  w.mode = cur_mode;
// Expands to one assignment for each listed parameter, so a parameter added to the list is saved
// and opened alike.
#define SAVE_PARAM(member, global, name) w.member = global;
  SAVED_WORLD_PARAMS(SAVE_PARAM)
#undef SAVE_PARAM
  return w;
}

void open_world(const saved_world& w) {
  particles.assign(w.particles.begin(), w.particles.end());
  // The old pointer may dangle after the assign. It stays null when the index is -1 or past the
  // end.
  cur_particle = nullptr;
  std::int64_t i = 0;
  for (particle& p : particles)
    if (i++ == w.selected) cur_particle = &p;
  cur_mode = w.mode;
#define OPEN_PARAM(member, global, name) global = w.member;
  SAVED_WORLD_PARAMS(OPEN_PARAM)
#undef OPEN_PARAM
}

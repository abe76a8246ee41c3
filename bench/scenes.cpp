/*
 * Fills a freshly reset world with particles whose places come from a generator seeded by the
 * count alone, so the kind changes only the charges.
 */
#include "scenes.h"

#include <random>

#include "world/spawn.h"
#include "world/state.h"

const char* scene_name(scene_kind kind) {
  switch (kind) {
    case scene_kind::pile: return "pile";
    case scene_kind::gas: return "gas";
    case scene_kind::mixed: return "mixed";
  }
  return "";
}

void make_scene(scene_kind kind, int n) {
  reset_state();
  std::mt19937_64 g(20240601u + static_cast<unsigned>(n));
  std::uniform_real_distribution<double> place(-0.96, 0.96);
  for (int i = 0; i < n; ++i) {
    const double x = place(g);
    particle& p = spawn_particle(x, place(g));
    p.mass = 0.001;
    // For mixed, i / 10 flips the sign between charged particles: 0 gets plus, 10 minus, 20 plus.
    const double sign = (kind == scene_kind::mixed ? i / 10 : i) % 2 ? -1 : 1;
    if (kind == scene_kind::gas || (kind == scene_kind::mixed && i % 10 == 0))
      p.charge = sign * 0.005;
    p.charge_color();
  }
}

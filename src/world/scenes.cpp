#include "world/scenes.h"

#include <cmath>
#include <random>

#include "physics/digest.h"
#include "world/spawn.h"
#include "world/state.h"
#include "world/tick.h"

namespace {
// Uniform in [lo, hi), from the top 53 bits of one draw.
double uniform(std::mt19937_64& g, double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(g() >> 11) * 0x1p-53);
}

particle& add(double x, double y, double mass, double charge) {
  particle& p = spawn_particle(x, y);
  p.mass = mass;
  p.charge = charge;
  p.charge_color();
  return p;
}

void make_uniform(scene_kind kind, int n, std::mt19937_64& g) {
  for (int i = 0; i < n; ++i) {
    const double x = uniform(g, -0.96, 0.96), y = uniform(g, -0.96, 0.96);
    const double sign = (kind == scene_kind::mixed ? i / 10 : i) % 2 ? -1 : 1;
    const bool charged = kind == scene_kind::gas || (kind == scene_kind::mixed && i % 10 == 0);
    add(x, y, 0.001, charged ? sign * 0.005 : 0);
  }
}

void make_clusters(int n, std::mt19937_64& g) {
  cursor_vel = 0.0004;
  cur_cursor_x = 600;
  cur_cursor_y = 200;
  // A stack at the origin whose offsets square to subnormal numbers or to 0,
  // two of them charged (their force there is not finite and does not act).
  const double stack[][3] = {{0, 0, 0.004},       {2e-162, 0, -0.004}, {0, -3e-162, 0},
                             {1e-300, 1e-300, 0}, {-2e-170, 0, 0},     {5e-324, 0, 0}};
  for (const auto& s : stack)
    if (static_cast<int>(particles.size()) < n) add(s[0], s[1], 0.002, s[2]);
  double cx = 0, cy = 0;
  for (int i = static_cast<int>(particles.size()); i < n; ++i) {
    if (i % 40 == 0) {
      cx = uniform(g, -0.8, 0.8);
      cy = uniform(g, -0.8, 0.8);
    }
    double x = cx + uniform(g, -0.07, 0.07), y = cy + uniform(g, -0.07, 0.07);
    if (i % 9 == 0 || i % 9 == 4) {
      // On the previous particle's centre, or one step of the doubles away.
      const particle& before = particles.back();
      x = i % 9 == 0 ? before.x : std::nextafter(before.x, 1.0);
      y = before.y;
    }
    const double charge = i % 3 == 0 ? (i % 2 ? 0.0005 : -0.0005) : 0;
    particle& p = add(x, y, uniform(g, 0.0002, 0.004), charge);
    p.vel_x = uniform(g, -0.01, 0.01);
    p.vel_y = uniform(g, -0.01, 0.01);
    p.elacity = uniform(g, 0.6, 1);
    p.elacity_color();
  }
}
}  // namespace

const char* scene_name(scene_kind kind) {
  switch (kind) {
    case scene_kind::pile: return "pile";
    case scene_kind::gas: return "gas";
    case scene_kind::mixed: return "mixed";
    case scene_kind::clusters: return "clusters";
  }
  return "";
}

void make_scene(scene_kind kind, int n) {
  reset_state();
  std::mt19937_64 g(20240601u + static_cast<unsigned>(n));
  if (kind == scene_kind::clusters)
    make_clusters(n, g);
  else
    make_uniform(kind, n, g);
}

std::uint64_t scene_digest(scene_kind kind, int n, int ticks) {
  make_scene(kind, n);
  for (int t = 0; t < ticks; ++t) tick(width, height);
  return particles_digest(particles);
}

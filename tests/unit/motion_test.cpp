#include <gtest/gtest.h>

#include <cmath>

#include "physics/particle.h"
#include "world_fixture.h"

namespace {
constexpr double tol = 1e-9;
constexpr double r = 0.07071067811865475;  // radius of the default mass

struct step_case {
  const char* what;
  double wall_friction, elacity;
  double x, y, vel_x, vel_y;                // before
  double want_x, want_y, want_vx, want_vy;  // after one step
};

class motion_step : public world {};

TEST_F(motion_step, worked_examples) {
  const step_case cases[] = {
      {"at rest in the centre", 0, 1, 0, 0, 0, 0, 0, 0, 0, -0.0004975},
      {"floor bounce, centre inside", 0, 1, 0, -0.9, 0, -0.05, 0, -0.95, 0, 0.0497475},
      {"floor bounce with wall friction", 0.2, 1, 0, -0.9, 0.02, -0.05, 0.02, -0.95, 0.01592,
       0.039698},
      {"overlapping the wall, moving inwards", 0, 1, 0.97, 0, -0.01, 0, 0.96, 0, -0.00995,
       -0.0004975},
      {"centre crosses the wall line", 0, 1, 0.95, 0, 0.08, 0, 1 - r, 0, -0.0796, -0.0004975},
      {"rim past the wall, centre inside", 0, 1, 0.9, 0, 0.06, 0, 0.96, 0, -0.0597, -0.0004975},
      {"at rest against the wall", 0, 1, 1 - r, 0, 0, 0, 1 - r, 0, 0, -0.0004975},
      // Not moving outwards (x * vel_x is 0): no bounce, so k does not brake
      // the fall.
      {"at rest against the wall, k below 1", 0.5, 1, 0.98, 0.5, 0, 0, 0.98, 0.5, 0, -0.0004975},
      // The move ends with the rim exactly on the wall line (binary fractions,
      // so r + |x| is 1 to the bit): that is a touch, and it bounces.
      {"rim exactly on the wall line", 0, 1, 1 - r - 0.0078125, 0, 0.0078125, 0, 1 - r, 0,
       -0.0077734375, -0.0004975},
      // Where the step itself puts a particle on the floor: the rim touches,
      // it moves down, so it bounces instead of sinking.
      {"resting on the floor line", 0, 1, 0, r - 1, 0, 0, 0, r - 1, 0, -0.0000025},
      // Rim past the floor, but gravity has just cancelled vel_y: y * vel_y
      // is 0, no bounce, and no second helping of gravity.
      {"over the floor, vel_y cancelled", 0, 1, 0, -0.93, 0, 0.0005, 0, -0.9295, 0, 0},
      // The centre lands exactly on a wall line: it is put back inside.
      {"centre exactly on the right wall line", 0, 1, 0.96875, 0, 0.03125, 0, 1 - r, 0, -0.03109375,
       -0.0004975},
      {"centre exactly on the left wall line", 0, 1, -0.96875, 0, -0.03125, 0, r - 1, 0, 0.03109375,
       -0.0004975},
      {"centre exactly on the ceiling line", 0, 1, 0, 0.96875, 0, 0.03125, 0, 1 - r, 0,
       -0.03109625},
      {"centre exactly on the floor line", 0, 1, 0, -0.96875, 0, -0.03125, 0, r - 1, 0, 0.03109125},
      // Both walls in one step: the side bounce first, so the floor bounce
      // sees vel_y already scaled by k, and vel_x is scaled twice.
      {"corner", 0.2, 1, 0.95, 0.95, 0.08, 0.08, 1 - r, 1 - r, -0.050944, -0.0511256},
      // k below 0: the normal velocity keeps its outward sign, the
      // tangential one reverses; the centre is still held inside.
      {"k below 0", 1.5, 1, 0.95, 0, 0.08, 0, 1 - r, 0, 0.0398, 0.00024875},
      // k above 1: a bounce adds speed.
      {"k above 1", 0, 1.5, 0.95, 0, 0.08, 0, 1 - r, 0, -0.1194, -0.00074625},
      {"left wall", 0, 1, -0.95, 0, -0.08, 0, r - 1, 0, 0.0796, -0.0004975},
      {"ceiling", 0, 1, 0, 0.95, 0, 0.08, 0, 1 - r, 0, -0.0791025 - 0.0005},
  };
  for (const auto& c : cases) {
    wall_friction = c.wall_friction;
    particle p;
    p.reset();
    p.elacity = c.elacity;
    p.x = c.x;
    p.y = c.y;
    p.vel_x = c.vel_x;
    p.vel_y = c.vel_y;
    p.instant();
    EXPECT_NEAR(p.x, c.want_x, tol) << c.what;
    EXPECT_NEAR(p.y, c.want_y, tol) << c.what;
    EXPECT_NEAR(p.vel_x, c.want_vx, tol) << c.what;
    EXPECT_NEAR(p.vel_y, c.want_vy, tol) << c.what;
  }
}

// A particle of mass 0 or below is a point: it still bounces and is held
// inside the world instead of leaving it.
TEST_F(motion_step, massless_and_negative_mass_stay_inside) {
  for (double mass : {0.0, -0.001, -1.0}) {
    particle p;
    p.reset();
    p.mass = mass;
    p.vel_x = 0.3;
    p.vel_y = -0.2;
    for (int i = 0; i < 1000; ++i) {
      p.instant();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << mass;
      ASSERT_LE(std::fabs(p.x), 1) << mass << " tick " << i;
      ASSERT_LE(std::fabs(p.y), 1) << mass << " tick " << i;
    }
  }
}
}  // namespace

#include <gtest/gtest.h>

#include <cmath>

#include "physics/pairs.h"
#include "physics/particle.h"
#include "world/tick.h"
#include "world_fixture.h"

namespace {
constexpr double tol = 1e-12;

particle body(double x, double y, double vel_x = 0, double vel_y = 0) {
  particle p;
  p.reset();
  p.x = x;
  p.y = y;
  p.vel_x = vel_x;
  p.vel_y = vel_y;
  return p;
}

// The calling pattern of the tick: each member handled with a copy of the
// other taken before either call.
enum class method { collide, move_from, magnetic_effect };
void on_both(method m, particle& t, particle& o) {
  const particle t0 = t, o0 = o;
  switch (m) {
    case method::collide:
      t.collide(o0, older_tie_x);
      o.collide(t0, newer_tie_x);
      break;
    case method::move_from:
      t.move_from(o0, older_tie_x);
      o.move_from(t0, newer_tie_x);
      break;
    case method::magnetic_effect:
      t.magnetic_effect(o0);
      o.magnetic_effect(t0);
      break;
  }
}

struct pair_case {
  const char* what;
  method m;
  particle t, o;
  double t_x, t_y, t_vx, t_vy, o_x, o_y, o_vx, o_vy;  // expected afterwards
};

particle with(particle p, double mass, double charge, double elacity) {
  p.mass = mass;
  p.charge = charge;
  p.elacity = elacity;
  return p;
}

TEST(pair_interactions, worked_examples) {
  const particle t = body(0, 0, 0.01, 0), o = body(0.1, 0);
  const pair_case cases[] = {
      {"head-on, equal masses: velocities swap", method::collide, t, o, 0, 0, 0, 0, 0.1, 0, 0.01,
       0},
      {"heavier target", method::collide, t, with(o, 0.02, 0, 1), 0, 0, 0, 0, 0.1, 0, 0.005, 0},
      {"half elastic", method::collide, with(t, 0.005, 0, 0.5), o, 0, 0, 0.005, 0, 0.1, 0, 0.005,
       0},
      {"moving apart: no change", method::collide, body(0, 0, -0.01, 0), o, 0, 0, -0.01, 0, 0.1, 0,
       0, 0},
      {"overlapping at rest: no change", method::collide, body(0, 0), o, 0, 0, 0, 0, 0.1, 0, 0, 0},
      // Equal velocities keep the distance (binary fractions: to the bit), so
      // the pair is not separating; with unequal masses the kick is not 0: the
      // light one speeds up along the line of centres, the heavy one slows.
      {"lockstep, unequal masses: still a kick", method::collide,
       with(body(0, 0, 0.015625, 0.0078125), 0.001, 0, 1),
       with(body(0.0625, 0, 0.015625, 0.0078125), 0.004, 0, 1), 0, 0, 0.03125, 0.0078125, 0.0625, 0,
       0.0078125, 0.0078125},
      {"separation ends just touching", method::move_from, body(0, 0), o, -0.0207106781186548, 0, 0,
       0, 0.1207106781186548, 0, 0, 0},
      {"like charges repel", method::magnetic_effect, with(body(0, 0), 0.005, 0.01, 1),
       with(body(0.5, 0), 0.005, 0.01, 1), 0, 0, -0.0004, 0, 0.5, 0, 0.0004, 0},
      {"unlike charges attract", method::magnetic_effect, with(body(0, 0), 0.005, 0.01, 1),
       with(body(0.5, 0), 0.005, -0.01, 1), 0, 0, 0.0004, 0, 0.5, 0, -0.0004, 0},
      {"no charge, no force", method::magnetic_effect, with(body(0, 0), 0.005, 0.01, 1),
       body(0.5, 0), 0, 0, 0, 0, 0.5, 0, 0, 0},
  };
  for (auto c : cases) {
    on_both(c.m, c.t, c.o);
    EXPECT_NEAR(c.t.x, c.t_x, tol) << c.what;
    EXPECT_NEAR(c.t.y, c.t_y, tol) << c.what;
    EXPECT_NEAR(c.t.vel_x, c.t_vx, tol) << c.what;
    EXPECT_NEAR(c.t.vel_y, c.t_vy, tol) << c.what;
    EXPECT_NEAR(c.o.x, c.o_x, tol) << c.what;
    EXPECT_NEAR(c.o.y, c.o_y, tol) << c.what;
    EXPECT_NEAR(c.o.vel_x, c.o_vx, tol) << c.what;
    EXPECT_NEAR(c.o.vel_y, c.o_vy, tol) << c.what;
  }
}

// Coincident centres have no line of centres: the older particle goes left,
// the newer right, exactly along the x axis, and the charge force (no
// finite value) is left out.
TEST(pair_interactions, coincident_centres_come_apart_without_nan) {
  particle t = with(body(0.2, 0, 0.01, 0), 0.005, 0.01, 1);
  particle o = with(body(0.2, 0, 0.01, 0), 0.005, 0.01, 1);
  on_both(method::collide, t, o);
  EXPECT_NEAR(t.vel_x, 0.01, tol);  // equal velocities: nothing to exchange
  EXPECT_NEAR(o.vel_x, 0.01, tol);
  EXPECT_EQ(t.vel_y, 0);
  EXPECT_EQ(o.vel_y, 0);
  on_both(method::move_from, t, o);
  const double r = std::sqrt(0.005);
  EXPECT_NEAR(t.x, 0.2 - r, tol);
  EXPECT_NEAR(o.x, 0.2 + r, tol);
  EXPECT_EQ(t.y, 0);
  EXPECT_EQ(o.y, 0);

  particle a = with(body(0, 0), 0.005, 0.01, 1), b = a;
  on_both(method::magnetic_effect, a, b);
  EXPECT_EQ(a.vel_x, 0);
  EXPECT_EQ(b.vel_y, 0);
}

// A particle of mass 0 or below has no inertia to divide by: it takes no
// change, and it weighs nothing in the other's change.
TEST(pair_interactions, collide_with_zero_or_negative_mass_stays_finite) {
  for (double mass : {0.0, -0.001}) {
    particle t = with(body(0, 0, 0.01, 0.003), mass, 0, 1);
    particle o = body(0.05, 0, -0.02, 0);
    on_both(method::collide, t, o);
    EXPECT_EQ(t.vel_x, 0.01) << mass;
    EXPECT_EQ(t.vel_y, 0.003) << mass;
    EXPECT_TRUE(std::isfinite(o.vel_x) && std::isfinite(o.vel_y)) << mass;
    EXPECT_NEAR(o.vel_x, 0.0, tol) << mass;  // stopped along the line of centres
  }
}
}  // namespace

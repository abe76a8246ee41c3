/*
 * Checks one particle record on its own, without ticks or input. The cases set fields directly,
 * call one method and look at the fields it should and should not have changed. Charge drives red
 * and blue, elacity drives green, and neither colour method clamps its result.
 */
#include "physics/particle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "particle_match.h"
#include "world_fixture.h"

namespace {
// Needed because the expected decimals are not exact in binary: 1 - 0.99 is not quite the double
// 0.01.
constexpr double tol = 1e-12;

// Assigning charge or elacity leaves the colour alone, so green keeps the given value until a
// colour method runs.
particle made(double charge, double elacity, double green = 0.5) {
  particle p;
  p.reset();
  p.charge = charge;
  p.elacity = elacity;
  p.color[1] = green;
  return p;
}

TEST(particle_record, charge_color_sets_red_and_blue_keeps_green) {
  struct {
    double charge, red, blue;
  } cases[] = {
      {0, 0, 0}, {0.005, 0, 0.15}, {-0.005, 0.15, 0}, {0.05, 0, 1.5}, {-1.0 / 30, 1, 0},
  };
  for (const auto& c : cases) {
    particle p = made(c.charge, 1);
    p.color[0] = p.color[2] = 0.7;  // stale values from an earlier charge
    p.charge_color();
    EXPECT_NEAR(p.color[0], c.red, tol) << c.charge;
    EXPECT_NEAR(p.color[1], 0.5, 0) << c.charge;
    EXPECT_NEAR(p.color[2], c.blue, tol) << c.charge;
    // A charge of 0 takes the positive branch: red keeps the default's +0
    // instead of becoming -30 * 0 = -0, a different bit pattern in the state.
    EXPECT_EQ(std::signbit(p.color[0]), std::signbit(c.red)) << c.charge;
    // For a negative charge the unused channel is blue, and it must be +0 as well.
    EXPECT_EQ(std::signbit(p.color[2]), std::signbit(c.blue)) << c.charge;
  }
}

TEST(particle_record, elacity_color_sets_green_only) {
  struct {
    double elacity, green;
  } cases[] = {{1, 0}, {0, 1}, {1.2, -0.2}, {0.99, 0.01}};
  for (const auto& c : cases) {
    particle p = made(0, c.elacity);
    p.color[0] = 0.3;
    p.color[2] = 0.4;
    p.elacity_color();
    EXPECT_NEAR(p.color[1], c.green, tol) << c.elacity;
    EXPECT_EQ(p.color[0], 0.3);
    EXPECT_EQ(p.color[2], 0.4);
  }
}

TEST(particle_record, reset_restores_every_field) {
  particle p{0.4, -0.3, 0.02, 0.01, 0.009, -0.01, 0.5, {0.3, 0.5, 0}};
  p.reset();
  const particle want{0, 0, 0, 0, 0.005, 0, 1, {0, 0, 0}};
  EXPECT_TRUE(same_particle(want, p));
}

TEST(particle_record, only_the_space_bar_resets) {
  const particle start{0.4, -0.3, 0.02, 0.01, 0.009, -0.01, 0.5, {0.3, 0.5, 0}};
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int key = 0; key < 256; ++key) {
    particle p = start;
    p.doKeyPress(static_cast<unsigned char>(key));
    EXPECT_EQ(particle::takes_key(static_cast<unsigned char>(key)), key == ' ') << key;
    if (key == ' ')
      EXPECT_EQ(p.x, 0);
    else
      EXPECT_TRUE(same_particle(start, p)) << key;
  }
}

// A mass of 0 or below has radius 0, never a NaN.
TEST(particle_record, radius_is_root_of_positive_mass_else_zero) {
  struct {
    double mass, radius;
  } cases[] = {
      {0.005, 0.07071067811865475}, {4, 2}, {0, 0}, {-0.001, 0}, {-4, 0},
  };
  for (const auto& c : cases) {
    particle p = made(0, 1);
    p.mass = c.mass;
    // The tolerance is below the spacing of doubles near 0.07, so that row needs the exact value;
    // a NaN fails every row.
    EXPECT_NEAR(p.radius(), c.radius, 1e-17) << c.mass;
  }
}
}  // namespace

/*
 * Checks lengths, angles and the polar conversions of the plane, exactly where zero must stay zero
 * and within a few roundings elsewhere.
 */
#include "common/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double tol = 1e-15;

TEST(geometry, distance_and_magnitude) {
  EXPECT_DOUBLE_EQ(distance(0, 0, 3, 4), 5);
  EXPECT_DOUBLE_EQ(distance(3, 4, 0, 0), 5);
  EXPECT_DOUBLE_EQ(distance(-1, -1, 1, 1), std::sqrt(8.0));
  EXPECT_EQ(distance(0.3, -0.2, 0.3, -0.2), 0);
  EXPECT_DOUBLE_EQ(magnitude(-3, 4), 5);
  EXPECT_EQ(magnitude(0, 0), 0);
}

// argument takes x first: argument(x, y) is atan2(y, x).
TEST(geometry, argument_quadrants_and_zero) {
  // A bare atan2 gives -pi for (-0.0, -0.0) and pi for x = -0.0, y = 0; the last rows require
  // angle 0 at the origin whatever the signs of its zeros.
  struct {
    double x, y, angle;
  } cases[] = {
      {1, 0, 0},        {0, 1, pi / 2},  {-1, 0, pi},
      {0, -1, -pi / 2}, {1, 1, pi / 4},  {-1, -1, -3 * pi / 4},
      {0, 0, 0},        {-0.0, -0.0, 0}, {-0.0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(argument(c.x, c.y), c.angle, tol) << c.x << ", " << c.y;
}

TEST(geometry, polar_to_rectangular_round_trip) {
  const double x = -0.3, y = 0.7;
  const double r = magnitude(x, y), a = argument(x, y);
  EXPECT_NEAR(rect_x(r, a), x, tol);
  EXPECT_NEAR(rect_y(r, a), y, tol);
  EXPECT_EQ(rect_x(0, 1.0), 0);
  EXPECT_DOUBLE_EQ(square(-1.5), 2.25);
}
}  // namespace

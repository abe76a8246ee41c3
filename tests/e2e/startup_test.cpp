// Start-up: the two windows, where they stand, the first frame, and closing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "quarkwell_fixture.h"

namespace {

using scene_reader::disc;
using xharness::black;
using xharness::white;

TEST_F(quarkwell_test, OpensBothWindowsWithTheFirstParticleOnAWhiteGround) {
  const std::optional<xharness::rect> d = x_.geometry(draw_), b = x_.geometry(bar_);
  ASSERT_TRUE(d && b);
  EXPECT_EQ(d->x, 10);
  EXPECT_EQ(d->y, 10);
  EXPECT_EQ(d->width, 800);
  EXPECT_EQ(d->height, 800);
  EXPECT_EQ(b->x, 820);
  EXPECT_EQ(b->y, 10);
  EXPECT_EQ(b->width, 300);
  EXPECT_EQ(b->height, 200);
  EXPECT_TRUE(x_.is_above(draw_, bar_)) << "the draw window is raised over the bar window";

  // The first particle starts falling at the first tick, so it is found
  // wherever it is; it falls straight down from the centre.
  wait_discs([](const auto& ds) { return ds.size() == 1; });
  const xharness::image s = scene();
  const std::vector<disc> discs = scene_reader::find_discs(s);
  ASSERT_EQ(discs.size(), 1u) << "one disc on the ground";
  const disc& p = discs[0];
  EXPECT_EQ(p.color, black);
  EXPECT_NEAR(p.mark_width, p.width / 2.0, 2.0) << "white mark of half the radius";

  // The disc is a 20-gon with its vertices on the circle of radius sqrt(0.005)
  // world units, 28.28 pixels, one on each axis: its extremes are two radii
  // apart, and its area is 10 sin(18 degrees) r^2, 1.6 % less than the
  // circle's. A pixel is lit when its centre is inside, so counting pixels
  // measures the area; the white mark, inside 3/4 of the radius, is counted
  // back in. The centre is the centroid, in pixel indices (the window's middle
  // is 399.5). Tolerance: a pixel.
  const double pi = std::acos(-1.0);
  const double radius = std::sqrt(0.005) * 400;
  const int x0 = static_cast<int>(std::lround(p.cx - (p.width - 1) / 2.0));
  const int y0 = static_cast<int>(std::lround(p.cy - (p.height - 1) / 2.0));
  int area = 0;
  double sum_x = 0, sum_y = 0;
  for (int y = y0; y < y0 + p.height; ++y)
    for (int x = x0; x < x0 + p.width; ++x)
      if (s.at(x, y) != white || std::hypot(x - p.cx, y - p.cy) < 0.75 * radius) {
        ++area;
        sum_x += x;
        sum_y += y;
      }
  EXPECT_NEAR(std::sqrt(area / (10 * std::sin(pi / 10))), radius, 1.0) << "radius from the area";
  EXPECT_NEAR(p.width / 2.0, radius, 1.0) << "radius from the extremes across";
  EXPECT_NEAR(p.height / 2.0, radius, 1.0) << "radius from the extremes down";
  const double cx = sum_x / area, cy = sum_y / area;
  EXPECT_NEAR(cx, 399.5, 1.0);
  // Vertically: where the default particle is after some whole number of
  // ticks of its fall (gravity 0.0005, drag 0.005, floor bounces of elacity
  // 1), in the first 1000 ticks, 20 s, far longer than the test takes.
  double fall_y = 0, fall_v = 0, off_path = std::numeric_limits<double>::infinity();
  for (int tick = 0; tick < 1000; ++tick) {
    off_path = std::min(off_path, std::fabs(cy - (399.5 - 400 * fall_y)));
    fall_y += fall_v;
    fall_v = (fall_v - 0.0005) * 0.995;
    if (std::sqrt(0.005) + std::fabs(fall_y) >= 1 && fall_y * fall_v > 0) fall_v = -fall_v - 0.0005;
  }
  EXPECT_LE(off_path, 1.0) << "centre row " << cy;

  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 799}, {799, 799}})
    EXPECT_EQ(s.at(x, y), white) << "corner " << x << "," << y;

  // The bar window is black apart from the panel's white text.
  const xharness::image bar = bar_pixels();
  ASSERT_EQ(bar.width, 300);
  int lit = 0, other = 0;
  for (std::uint32_t px : bar.pixels) {
    lit += px == white;
    other += px != white && px != black;
  }
  EXPECT_EQ(other, 0) << "pixels neither black nor white";
  EXPECT_GT(lit, 1000) << "the panel's text";
  EXPECT_LT(lit, bar.width * bar.height / 5) << "mostly black";
}

// Closing either window, as a window manager does, ends the program with
// status 0.
class close_test : public quarkwell_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(close_test, EndsTheProgramWithStatusZero) {
  const Window w = std::string(GetParam()) == "Quarkwell" ? draw_ : bar_;
  x_.close(w);
  EXPECT_EQ(app_.wait_exit(patience), 0);
}

INSTANTIATE_TEST_SUITE_P(EitherWindow, close_test, ::testing::Values("Quarkwell", "Tardomere"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

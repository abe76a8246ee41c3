// Start-up: the two windows, where they stand, the first frame, and closing.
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
  // wherever it is; it falls straight down from the centre. Radius: the
  // square root of 0.005 world units is 28.3 pixels; +-1.5 pixels for the
  // 20-sided polygon and rasterisation.
  const std::vector<disc> discs = wait_discs([](const auto& ds) { return ds.size() == 1; });
  ASSERT_EQ(discs.size(), 1u) << "one disc on the ground";
  const disc& p = discs[0];
  EXPECT_NEAR(p.width, 56.6, 1.5);
  EXPECT_NEAR(p.height, 56.6, 1.5);
  EXPECT_NEAR(p.cx, 399.5, 1.0);
  EXPECT_GE(p.cy, 398.5) << "it starts at the centre and can only have fallen";
  EXPECT_EQ(p.color, black);
  EXPECT_NEAR(p.mark_width, p.width / 2.0, 2.0) << "white mark of half the radius";
  // A full ring is about 3/4 of the disc's area, a disc with no mark all of it.
  EXPECT_NEAR(p.pixels, 0.75 * 3.14159 * 28.28 * 28.28, 120);

  const xharness::image s = scene();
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
  EXPECT_EQ(app_.wait_exit(seconds(5)), 0);
}

INSTANTIATE_TEST_SUITE_P(EitherWindow, close_test, ::testing::Values("Quarkwell", "Tardomere"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

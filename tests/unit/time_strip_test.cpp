// The time strip as the core builds it: where a press asks to go, what part
// of the bar is played, and that it stays on the window's bottom edge.
#include "view/time_strip.h"

#include <gtest/gtest.h>

#include <vector>

TEST(time_strip, a_press_asks_for_the_tick_under_it_clamped_to_the_bar) {
  struct {
    int x, width;
    std::size_t ticks, want;
  } cases[] = {
      {0, 800, 1000, 0},      {6, 800, 1000, 0},      {400, 800, 1000, 500},
      {794, 800, 1000, 1000}, {799, 800, 1000, 1000}, {6 + 788 / 3, 800, 300, 100},
      {5, 12, 1000, 0},  // a window no wider than the margins
  };
  for (const auto& c : cases)
    EXPECT_EQ(time_strip_tick(c.x, c.width, c.ticks), c.want) << c.x << " of " << c.width;
  EXPECT_TRUE(on_time_strip(799, 800));
  EXPECT_TRUE(on_time_strip(800 - 28, 800));
  EXPECT_FALSE(on_time_strip(800 - 29, 800));
  EXPECT_FALSE(on_time_strip(3, 12)) << "at most a quarter of a small window";
}

TEST(time_strip, the_bar_shows_the_part_played_and_a_mark_an_input) {
  const std::vector<std::size_t> inputs = {10, 50};
  const std::vector<double> energies = {1, 2, 3, 2, 1};
  time_strip s;
  build_time_strip(s, 800, 800, {25, 100, &inputs, &energies, "replay 0:00.50 / 0:02.00"});
  // Ground, track, played part, two marks, the present position.
  ASSERT_EQ(s.boxes.size(), 6u);
  const double left = 2.0 * 6 / 800 - 1, right = 2.0 * 794 / 800 - 1;
  EXPECT_DOUBLE_EQ(s.boxes[2].x0, left);
  EXPECT_NEAR(s.boxes[2].x1, left + (right - left) / 4, 1e-12) << "a quarter played";
  for (const time_strip::box& b : s.boxes) EXPECT_LE(b.y0, -1 + 2.0 * 28 / 800 + 1e-12);
  EXPECT_EQ(s.curve.size(), 2 * energies.size());
  EXPECT_EQ(s.text, "replay 0:00.50 / 0:02.00");
  build_time_strip(s, 4, 4, {25, 100, &inputs, &energies, ""});
  EXPECT_TRUE(s.boxes.empty()) << "no room for a strip";
}

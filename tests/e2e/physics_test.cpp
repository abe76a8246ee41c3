// The simulation on screen: the first particle falls under the default
// gravity and bounces on the floor, inside the window.
#include "quarkwell_fixture.h"

namespace {

using scene_reader::disc;

// The one disc of the first particle, or nullopt if the scene shows another
// number of discs.
std::optional<disc> only_disc(const std::vector<disc>& discs) {
  if (discs.size() != 1) return std::nullopt;
  return discs[0];
}

TEST_F(quarkwell_test, FirstParticleFallsAndThenBouncesInTheLowerHalf) {
  const auto start = std::chrono::steady_clock::now();
  // Pixel rows: the centre is 399.5; resting on the floor the centre is at
  // 400 * (2 - r) with r = 0.0707 world units, 771.7. A fall of 40 pixels
  // (0.1 world units) takes about 20 ticks, 0.4 s.
  const std::optional<disc> fallen = only_disc(
      wait_discs([](const auto& ds) { return ds.size() == 1 && ds[0].cy >= 440; }, seconds(1)));
  ASSERT_TRUE(fallen);
  EXPECT_GE(fallen->cy, 440) << "visibly fallen within a second";
  EXPECT_NEAR(fallen->cx, 399.5, 1.0) << "straight down";

  // After the first bounce the highest point it reaches is about 517, well
  // inside the lower half; sampled from 2 s to 3 s after start-up, which the
  // first fall (1.3 s) has left behind even on a slow machine.
  std::this_thread::sleep_until(start + seconds(2));
  int samples = 0;
  double highest = 800, lowest = 0, left = 800, right = 0;
  while (std::chrono::steady_clock::now() < start + seconds(3)) {
    const std::optional<disc> p = only_disc(scene_reader::find_discs(scene()));
    ASSERT_TRUE(p) << "one disc";
    highest = std::min(highest, p->cy);
    lowest = std::max(lowest, p->cy);
    left = std::min(left, p->cx);
    right = std::max(right, p->cx);
    ++samples;
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_GT(samples, 10);
  EXPECT_GT(highest, 450) << "always in the lower half";
  EXPECT_LT(lowest, 773) << "held inside the floor";
  EXPECT_GT(lowest - highest, 20) << "still bouncing, not stuck";
  EXPECT_NEAR(left, 399.5, 1.0) << "straight up and down";
  EXPECT_NEAR(right, 399.5, 1.0) << "straight up and down";
}

}  // namespace

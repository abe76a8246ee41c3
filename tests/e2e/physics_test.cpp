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
  // Pixel rows: the centre is 399.5; resting on the floor the centre is at
  // 400 * (2 - r) with r = 0.0707 world units, 771.7.
  const std::optional<disc> fallen =
      only_disc(wait_discs([](const auto& ds) { return ds.size() == 1 && ds[0].cy >= 440; }));
  ASSERT_TRUE(fallen);
  EXPECT_GE(fallen->cy, 440) << "visibly fallen";
  EXPECT_NEAR(fallen->cx, 399.5, 1.0) << "straight down";

  // Near the floor: the first fall is over (it spends some 12 ticks below
  // row 700 at each bounce, so the scene is not read too seldom to see it).
  ASSERT_TRUE(
      only_disc(wait_discs([](const auto& ds) { return ds.size() == 1 && ds[0].cy >= 700; })));

  // From then on, as many scenes as are read while it rises to the top of
  // its bounce (about row 517) and comes down to the floor again; however
  // slowly the machine reads them, the ticks decide where the disc is.
  bool one_disc = true, risen = false;
  double highest = 800, lowest = 0, left = 800, right = 0;
  const bool bounced = xharness::wait_until(
      [&] {
        const std::optional<disc> p = only_disc(scene_reader::find_discs(scene()));
        if (!p) {
          one_disc = false;
          return true;
        }
        highest = std::min(highest, p->cy);
        lowest = std::max(lowest, p->cy);
        left = std::min(left, p->cx);
        right = std::max(right, p->cx);
        risen = risen || p->cy < 600;
        return risen && p->cy >= 700;
      },
      patience);
  ASSERT_TRUE(one_disc) << "one disc";
  EXPECT_TRUE(bounced) << "up from the floor and down again; highest row " << highest;
  EXPECT_GT(highest, 450) << "always in the lower half";
  EXPECT_LT(lowest, 773) << "held inside the floor";
  EXPECT_NEAR(left, 399.5, 1.0) << "straight up and down";
  EXPECT_NEAR(right, 399.5, 1.0) << "straight up and down";
}

}  // namespace

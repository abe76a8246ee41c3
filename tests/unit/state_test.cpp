// The program's state: reset_state writes every default, whatever the state
// held before.
#include "world/state.h"

#include <gtest/gtest.h>

#include "physics/params.h"

namespace {
TEST(state, reset_state_writes_every_default) {
  width = height = bar_height = delay = -1;
  acc_x = acc_y = drag = wall_friction = cursor_vel = cur_cursor_x = cur_cursor_y = 7;
  particles.emplace_back();
  cur_particle = &particles.back();
  cur_mode = mode_cursor_attract;

  reset_state();
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 800);
  EXPECT_EQ(bar_height, 200);
  EXPECT_EQ(delay, 20);
  // Exact: each is written as its literal.
  EXPECT_EQ(acc_x, 0);
  EXPECT_EQ(acc_y, -0.0005);
  EXPECT_EQ(drag, 0.005);
  EXPECT_EQ(wall_friction, 0);
  EXPECT_EQ(cursor_vel, 0);
  EXPECT_EQ(cur_cursor_x, 0);
  EXPECT_EQ(cur_cursor_y, 0);
  EXPECT_TRUE(particles.empty());
  EXPECT_EQ(cur_particle, nullptr);
  EXPECT_EQ(cur_mode, mode_velocity);
}
}  // namespace

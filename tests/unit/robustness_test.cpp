// Input at the far ends of what the window system can deliver: windows of
// no area or of the largest size, pixels far outside the window.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "input/codes.h"
#include "input/mouse.h"
#include "particle_match.h"
#include "world/tick.h"
#include "world_fixture.h"

namespace {
class robustness : public world {
 protected:
  static std::vector<particle> snapshot() { return {particles.begin(), particles.end()}; }
};

// A window of no area (minimised) has no pixel to press on: no button may
// select or create anything there, least of all a particle at an infinite
// or undefined place.
TEST_F(robustness, presses_in_a_window_of_no_area_change_nothing) {
  struct {
    int w, h;
  } sizes[] = {{0, 800}, {800, 0}, {0, 0}};
  for (const auto& s : sizes) {
    for (int button : {button_left, button_middle, button_right}) {
      reset_state();
      add(-0.5, 0.5);
      particle* first = cur_particle;
      add(0.5, -0.5);
      cur_particle = first;
      const auto before = snapshot();
      fake_host::w = s.w;
      fake_host::h = s.h;
      // In an 800 by 800 window a left press at (800, 800) would select
      // the other particle, a right press anywhere would create one.
      click(button, state_down, 800, 800);
      click(button, state_down, 0, 0);
      EXPECT_TRUE(same_particles(before, snapshot())) << s.w << "x" << s.h << " button " << button;
      EXPECT_EQ(cur_particle, first) << s.w << "x" << s.h << " button " << button;
    }
  }
}

// Pixels anywhere in the int range, in windows from 1 pixel to the largest
// int: the press maps in double arithmetic, with no int overflow, and the
// new particle, however far outside, is back inside the world after a tick.
TEST_F(robustness, extreme_pixels_map_exactly_and_end_inside) {
  constexpr double rel_tol = 1e-15;
  const int sizes[] = {1, 800, INT_MAX};
  const int pixels[] = {INT_MIN, -1, 0, 1, INT_MAX};
  for (bool reference : {true, false}) {
    for (int w : sizes) {
      for (int px : pixels) {
        reset_state();
        fake_host::w = w;
        fake_host::h = w;
        click(button_right, state_down, px, px);
        ASSERT_EQ(particles.size(), 1u);
        const double want_x = 2.0 * px / w - 1;
        const double want_y = -2.0 * px / w + 1;
        EXPECT_NEAR(cur_particle->x, want_x, rel_tol * (1 + std::fabs(want_x))) << w << " " << px;
        EXPECT_NEAR(cur_particle->y, want_y, rel_tol * (1 + std::fabs(want_y))) << w << " " << px;

        // The pointer at the same far pixel pulls hard; still finite.
        cursor_vel = 0.0002;
        cur_cursor_x = px;
        cur_cursor_y = px;
        reference ? tick_reference(w, w) : tick(w, w);
        const particle& p = *cur_particle;
        for (double v : {p.x, p.y, p.vel_x, p.vel_y})
          EXPECT_TRUE(std::isfinite(v)) << reference << " " << w << " " << px;
        EXPECT_LE(std::fabs(p.x), 1) << reference << " " << w << " " << px;
        EXPECT_LE(std::fabs(p.y), 1) << reference << " " << w << " " << px;
      }
    }
  }
}
}  // namespace

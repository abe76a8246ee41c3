#include "world/tick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "particle_match.h"
#include "physics/pairs.h"
#include "world_fixture.h"

namespace {
constexpr double tol = 1e-12;

class simulation_tick : public world {
 protected:
  static bool all_finite() {
    for (const particle& p : particles)
      for (double v : {p.x, p.y, p.vel_x, p.vel_y, p.mass, p.charge, p.elacity})
        if (!std::isfinite(v)) return false;
    return true;
  }
  // Both tick versions, so that each is held to the same rules.
  static void run_ticks(bool reference, int n, int w = 800, int h = 800) {
    for (int i = 0; i < n; ++i) reference ? tick_reference(w, h) : tick(w, h);
  }
};

TEST_F(simulation_tick, empty_list_rearms_and_touches_nothing) {
  cursor_vel = 0.0002;
  instant(0);
  instant(0);
  EXPECT_TRUE(particles.empty());
  EXPECT_EQ(cur_particle, nullptr);
  EXPECT_EQ(fake_host::armed, (std::vector<int>{20, 20}));
}

TEST_F(simulation_tick, cursor_pull_targets_the_pointer_in_world_units) {
  struct {
    int w, h;
    double px, py;            // pointer, pixels
    double want_vx, want_vy;  // pull on a particle at rest in the centre
  } cases[] = {
      {800, 800, 600, 200, 0.0001, 0.0001},  // target (0.5, 0.5)
      {800, 800, 0, 0, -0.0002, 0.0002},     // never moved: top-left corner
      {800, 800, 400, 400, 0, 0},            // centre pixel: the centre
      {400, 800, 200, 400, 0, 0},            // resized window, same mapping
      {400, 800, 400, 400, 0.0002, 0},       // the same pixel after a resize
      {0, 800, 600, 200, 0, 0},              // minimised: no pull
      {800, 0, 600, 200, 0, 0},
  };
  for (const auto& c : cases) {
    reset_state();
    add(0, 0);
    cursor_vel = 0.0002;
    cur_cursor_x = c.px;
    cur_cursor_y = c.py;
    cursor_pull(c.w, c.h);
    EXPECT_NEAR(cur_particle->vel_x, c.want_vx, tol) << c.w << "x" << c.h << " " << c.px;
    EXPECT_NEAR(cur_particle->vel_y, c.want_vy, tol) << c.w << "x" << c.h << " " << c.py;
  }
}

// The pull comes before the motion step of the same tick, and the timer
// callback uses the draw window's size of that moment.
TEST_F(simulation_tick, timer_callback_pulls_then_moves_then_rearms) {
  add(0, 0);
  cursor_vel = 0.0002;
  cur_cursor_x = 600;
  cur_cursor_y = 200;
  instant(0);
  EXPECT_NEAR(cur_particle->x, 0.0001, tol);  // moved by the pulled velocity
  EXPECT_NEAR(cur_particle->y, 0.0001, tol);
  EXPECT_NEAR(cur_particle->vel_x, 0.0001 * 0.995, tol);
  EXPECT_NEAR(cur_particle->vel_y, (0.0001 - 0.0005) * 0.995, tol);
  EXPECT_EQ(fake_host::armed, (std::vector<int>{20}));

  // Minimised: the gravity still acts, the pull does not. The particle moves
  // by the velocity of the last tick, which then only gains gravity and
  // loses drag.
  fake_host::w = 0;
  instant(0);
  EXPECT_NEAR(cur_particle->x, 0.0001 + 0.0000995, tol);
  EXPECT_NEAR(cur_particle->y, 0.0001 - 0.000398, tol);
  EXPECT_NEAR(cur_particle->vel_x, 0.0000995 * 0.995, tol);
  EXPECT_NEAR(cur_particle->vel_y, (-0.000398 - 0.0005) * 0.995, tol);
  EXPECT_EQ(fake_host::armed, (std::vector<int>{20, 20}));
}

// Discs that just touch neither collide nor separate, but still feel each
// other's charge.
TEST_F(simulation_tick, touching_pair_only_exerts_charge) {
  for (bool reference : {true, false}) {
    reset_state();
    const double r = std::sqrt(0.005);
    particle& a = add(0, 0);
    particle& b = add(2 * r, 0);
    a.vel_x = 0.01;  // would collide if they overlapped
    a.charge = b.charge = 0.01;
    reference ? interact_pairs_reference(particles) : interact_pairs(particles);
    EXPECT_EQ(a.x, 0) << reference;
    EXPECT_EQ(b.x, 2 * r) << reference;
    const double f = 0.0001 / (4 * r * r);
    EXPECT_NEAR(a.vel_x, 0.01 - f, tol) << reference;
    EXPECT_NEAR(b.vel_x, f, tol) << reference;
  }
}

TEST_F(simulation_tick, distant_uncharged_pair_is_untouched) {
  particle& a = add(-0.5, 0.2);
  particle& b = add(0.5, -0.2);
  a.vel_x = 0.01;
  b.vel_y = -0.02;
  const particle a0 = a, b0 = b;
  interact_pairs_reference(particles);
  EXPECT_TRUE(same_particle(a0, a));
  EXPECT_TRUE(same_particle(b0, b));
}

// Pairs go in list order, (p0, p1), (p0, p2), (p1, p2), each seeing what the
// pairs before it changed; within a pair, collision, separation and charge
// force follow one another, each member seeing the other from before.
TEST_F(simulation_tick, three_overlapping_particles_in_pair_order) {
  particle start[3];
  const double pos[3][4] = {{0, 0, 0.01, 0}, {0.05, 0.02, -0.01, 0.002}, {0.03, -0.06, 0, 0.01}};
  for (int i = 0; i < 3; ++i) {
    start[i].reset();
    start[i].x = pos[i][0];
    start[i].y = pos[i][1];
    start[i].vel_x = pos[i][2];
    start[i].vel_y = pos[i][3];
    start[i].charge = 0.005 * (i - 1);
  }
  auto by_hand = [&](std::initializer_list<std::pair<int, int>> order) {
    particle p[3] = {start[0], start[1], start[2]};
    for (auto [i, j] : order) interact_pair(p[i], p[j]);
    return std::vector<particle>(p, p + 3);
  };
  const auto want = by_hand({{0, 1}, {0, 2}, {1, 2}});
  const auto other_order = by_hand({{1, 2}, {0, 1}, {0, 2}});
  ASSERT_GT(std::fabs(want[0].x - other_order[0].x), 1e-4);  // the order shows

  for (bool reference : {true, false}) {
    reset_state();
    for (const particle& p : start) particles.push_back(p);
    cur_particle = &particles.front();
    reference ? interact_pairs_reference(particles) : interact_pairs(particles);
    int i = 0;
    for (const particle& p : particles) {
      EXPECT_NEAR(p.x, want[i].x, tol) << reference << " p" << i;
      EXPECT_NEAR(p.y, want[i].y, tol) << reference << " p" << i;
      EXPECT_NEAR(p.vel_x, want[i].vel_x, tol) << reference << " p" << i;
      EXPECT_NEAR(p.vel_y, want[i].vel_y, tol) << reference << " p" << i;
      ++i;
    }
  }
}

// Two particles reset to the centre by the space bar, or created by two
// right presses at one pixel: they come apart in opposite directions, the
// same way every time, and nothing becomes NaN.
TEST_F(simulation_tick, coincident_particles_come_apart_deterministically) {
  for (bool reference : {true, false}) {
    std::vector<double> first_run;
    for (int run = 0; run < 2; ++run) {
      reset_state();
      add(0, 0).charge = 0.01;
      add(0, 0).charge = 0.01;
      run_ticks(reference, 1);
      const particle& a = particles.front();
      const particle& b = particles.back();
      EXPECT_LT(a.x, b.x) << reference;
      EXPECT_NEAR(a.x, -b.x, 1e-12) << reference;
      EXPECT_NEAR(b.x - a.x, 2 * std::sqrt(0.005), 1e-12) << reference;
      run_ticks(reference, 500);
      EXPECT_TRUE(all_finite()) << reference;
      std::vector<double> now;
      for (const particle& p : particles) now.insert(now.end(), {p.x, p.y, p.vel_x, p.vel_y});
      if (run == 0)
        first_run = now;
      else
        EXPECT_EQ(now, first_run) << reference;
    }
  }
}

// Centres that coincide or nearly do, the offset squaring to a subnormal
// number or to 0: the pair comes apart along the offset by the whole
// overlap, the centres ending the sum of the radii apart, in both loops. An
// exact tie goes exactly along the x axis, the older one left.
TEST_F(simulation_tick, nearly_coincident_centres_come_apart_by_the_whole_overlap) {
  const double r = std::sqrt(0.005);
  const struct {
    double dx, dy;  // newer centre minus older, which is at the origin
  } offsets[] = {{0, 0}, {2e-162, 0}, {0, -3e-170}, {1e-300, 1e-300}, {5e-324, 0}, {-1e-17, 0}};
  for (bool reference : {true, false}) {
    for (const auto& o : offsets) {
      reset_state();
      add(0, 0);
      add(o.dx, o.dy);
      reference ? interact_pairs_reference(particles) : interact_pairs(particles);
      const particle& a = particles.front();
      const particle& b = particles.back();
      const std::string what = std::string(reference ? "reference" : "fast") + ", offset " +
                               std::to_string(o.dx) + ", " + std::to_string(o.dy);
      EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 2 * r, tol) << what;
      if (o.dx == 0 && o.dy == 0) {
        EXPECT_EQ(a.x, -r) << what;
        EXPECT_EQ(a.y, 0) << what;
        EXPECT_EQ(b.x, r) << what;
        EXPECT_EQ(b.y, 0) << what;
      } else {
        // Along the offset, a to the one side and b to the other.
        const double length = std::hypot(o.dx, o.dy);
        EXPECT_NEAR(a.x, -r * (o.dx / length), tol) << what;
        EXPECT_NEAR(a.y, -r * (o.dy / length), tol) << what;
        EXPECT_NEAR(b.x, r * (o.dx / length), tol) << what;
        EXPECT_NEAR(b.y, r * (o.dy / length), tol) << what;
      }
    }
  }
}

// Masses of 0 and below (five and more down-steps), a pile of coincident
// particles and a minimised window: every field stays finite, and the
// particles stay in the world.
TEST_F(simulation_tick, open_cases_stay_finite_over_many_ticks) {
  for (bool reference : {true, false}) {
    reset_state();
    cursor_vel = 0.001;
    cur_cursor_x = 650;
    for (int i = 0; i < 4; ++i) add(0, 0).charge = 0.005 * (i % 2 ? 1 : -1);
    add(0.1, 0).mass = 0;
    add(0.12, 0.01).mass = -0.002;
    add(-0.3, 0.5).vel_x = 0.2;
    for (int t = 0; t < 600; ++t) {
      run_ticks(reference, 1, t % 50 < 10 ? 0 : 800, 800);
      ASSERT_TRUE(all_finite()) << reference << " tick " << t;
    }
    for (const particle& p : particles) {
      EXPECT_LE(std::fabs(p.x), 1) << reference;
      EXPECT_LE(std::fabs(p.y), 1) << reference;
    }
  }
}

// A fault in one particle (here put in by hand, outside any range the
// program offers) stays in that particle.
TEST_F(simulation_tick, non_finite_particle_does_not_spread) {
  for (bool reference : {true, false}) {
    reset_state();
    add(0.1, 0).charge = 0.01;
    particle& bad = add(0.12, 0);
    bad.charge = 0.01;
    add(-0.5, 0.3).charge = -0.01;
    for (double fault : {NAN, INFINITY}) {
      bad.x = fault;
      bad.vel_y = fault;
      reference ? interact_pairs_reference(particles) : interact_pairs(particles);
      for (const particle& p : particles) {
        if (&p == &bad) continue;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.vel_x) &&
                    std::isfinite(p.vel_y))
            << reference << " " << fault;
      }
    }
  }
}
}  // namespace

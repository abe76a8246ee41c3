#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "input/arrows.h"
#include "input/codes.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "particle_match.h"
#include "world/saved_world.h"
#include "world_fixture.h"

namespace {
constexpr double tol = 1e-12;

class input : public world {
 protected:
  // Everything a key or a press could change, as one comparable text.
  static std::string snapshot() {
    std::string s;
    for (const particle& p : particles) s.append(reinterpret_cast<const char*>(&p), sizeof p);
    const saved_world w = save_world();
    for (const world_param& param : world_params)
      s.append(reinterpret_cast<const char*>(&(w.*param.member)), sizeof(double));
    s += std::to_string(cur_mode) + "/" + std::to_string(particles.size()) + "/" +
         std::to_string(reinterpret_cast<std::uintptr_t>(cur_particle));
    return s;
  }
  static void keys(const char* text) {
    for (const char* c = text; *c; ++c) keyPress(static_cast<unsigned char>(*c), 5, 7);
  }
  static void arrows(int key, int times) {
    for (int i = 0; i < times; ++i) specKeyPress(key, 5, 7);
  }
  // Three particles, the first selected, each a little different.
  static void three() {
    add(-0.5, 0.1).vel_x = 0.01;
    add(0, 0.2).vel_y = -0.02;
    add(0.5, 0.3).charge = 0.01;
    cur_particle = &particles.front();
  }
};

TEST_F(input, mode_letters_choose_the_mode_and_change_no_value) {
  three();
  const std::string before = snapshot();
  const struct {
    char key;
    int mode;
  } cases[] = {
      {'g', 1}, {'m', 2}, {'c', 3}, {'w', 4}, {'f', 5}, {'e', 6}, {'a', 7}, {'v', 0},
  };
  for (const auto& c : cases) {
    keyPress(static_cast<unsigned char>(c.key), 0, 0);
    EXPECT_EQ(cur_mode, c.mode) << c.key;
  }
  EXPECT_EQ(snapshot(), before);
}

// Upper-case letters, digits, the other lower-case letters and every other
// byte but the space bar change nothing; the pointer position is ignored.
TEST_F(input, other_bytes_do_nothing) {
  three();
  cur_mode = mode_elacity;
  const std::string before = snapshot();
  for (int key = 0; key < 256; ++key) {
    if (key == ' ' || std::strchr("vgmcwfeadrz", key) != nullptr) continue;
    keyPress(static_cast<unsigned char>(key), 123, 456);
    ASSERT_EQ(snapshot(), before) << key;
  }
}

TEST_F(input, space_resets_only_the_selected_particle) {
  three();
  cur_mode = mode_charge;
  const particle second = *std::next(particles.begin());
  cur_particle = &particles.back();
  keys(" ");
  particle fresh;
  fresh.reset();
  EXPECT_TRUE(same_particle(fresh, particles.back()));
  EXPECT_TRUE(same_particle(second, *std::next(particles.begin())));
  EXPECT_EQ(particles.front().x, -0.5);
  EXPECT_EQ(cur_mode, mode_charge);
  EXPECT_EQ(cur_particle, &particles.back());
}

// "d" erases the selected particle and selects the newest one left.
TEST_F(input, delete_selects_the_newest_remaining) {
  three();
  keys("d");
  ASSERT_EQ(particles.size(), 2u);
  EXPECT_EQ(cur_particle, &particles.back());
  EXPECT_EQ(cur_particle->x, 0.5);
  EXPECT_EQ(particles.front().x, 0);

  keys("d");  // the newest was selected: now the one before it
  ASSERT_EQ(particles.size(), 1u);
  EXPECT_EQ(cur_particle->x, 0);
}

TEST_F(input, stop_all_keeps_positions) {
  three();
  keys("r");
  for (const particle& p : particles) {
    EXPECT_EQ(p.vel_x, 0);
    EXPECT_EQ(p.vel_y, 0);
  }
  EXPECT_EQ(particles.front().x, -0.5);
  EXPECT_EQ(particles.back().charge, 0.01);
}

TEST_F(input, equalize_copies_mass_charge_elacity_and_colours) {
  three();
  cur_particle = &*std::next(particles.begin());
  cur_particle->mass = 0.007;
  cur_particle->charge = 0.01;
  cur_particle->elacity = 0.9;
  keys("z");
  const std::string once = snapshot();
  for (const particle& p : particles) {
    EXPECT_EQ(p.mass, 0.007);
    EXPECT_EQ(p.charge, 0.01);
    EXPECT_EQ(p.elacity, 0.9);
    EXPECT_NEAR(p.color[0], 0, tol);
    EXPECT_NEAR(p.color[1], 0.1, tol);
    EXPECT_NEAR(p.color[2], 0.3, tol);
  }
  EXPECT_EQ(particles.front().x, -0.5);  // positions and velocities stay
  EXPECT_EQ(particles.front().vel_x, 0.01);
  keys("z");
  EXPECT_EQ(snapshot(), once);
}

TEST_F(input, arrows_step_the_quantity_of_each_mode) {
  struct {
    int mode, key;
    double* (*value)();
    double want;
  } cases[] = {
      {mode_velocity, key_right, [] { return &cur_particle->vel_x; }, 0.01},
      {mode_velocity, key_left, [] { return &cur_particle->vel_x; }, -0.01},
      {mode_velocity, key_up, [] { return &cur_particle->vel_y; }, 0.01},
      {mode_velocity, key_down, [] { return &cur_particle->vel_y; }, -0.01},
      {mode_gravity, key_down, [] { return &acc_y; }, -0.0006},
      {mode_gravity, key_right, [] { return &acc_x; }, 0.0001},
      {mode_mass, key_up, [] { return &cur_particle->mass; }, 0.006},
      {mode_mass, key_left, [] { return &cur_particle->mass; }, 0.004},
      {mode_charge, key_right, [] { return &cur_particle->charge; }, 0.005},
      {mode_charge, key_down, [] { return &cur_particle->charge; }, -0.005},
      {mode_wall_friction, key_up, [] { return &wall_friction; }, 0.01},
      {mode_wall_friction, key_left, [] { return &wall_friction; }, -0.01},
      {mode_drag, key_right, [] { return &drag; }, 0.006},
      {mode_drag, key_down, [] { return &drag; }, 0.004},
      {mode_elacity, key_down, [] { return &cur_particle->elacity; }, 0.99},
      {mode_elacity, key_up, [] { return &cur_particle->elacity; }, 1.01},
      {mode_cursor_attract, key_up, [] { return &cursor_vel; }, 0.0002},
      {mode_cursor_attract, key_left, [] { return &cursor_vel; }, -0.0002},
  };
  for (const auto& c : cases) {
    reset_state();
    add(0, 0);
    cur_mode = c.mode;
    const std::string before = snapshot();
    const double old = *c.value();
    specKeyPress(c.key, 0, 0);
    EXPECT_NEAR(*c.value(), c.want, tol) << c.mode << " " << c.key;
    *c.value() = old;  // everything else unchanged, colours aside
    if (c.mode != mode_charge && c.mode != mode_elacity) {
      EXPECT_EQ(snapshot(), before);
    }
  }
}

TEST_F(input, arrows_derive_colours_from_charge_and_elacity) {
  add(0, 0);
  cur_mode = mode_charge;
  arrows(key_up, 2);
  EXPECT_NEAR(cur_particle->charge, 0.01, tol);
  EXPECT_NEAR(cur_particle->color[2], 0.3, tol);
  arrows(key_down, 3);
  EXPECT_NEAR(cur_particle->color[0], 0.15, tol);
  EXPECT_NEAR(cur_particle->color[2], 0, tol);
  cur_mode = mode_elacity;
  arrows(key_down, 1);
  EXPECT_NEAR(cur_particle->color[1], 0.01, tol);
}

// Each press adds or takes one step from the present value: five steps down
// from the default mass land exactly on 0, five up from the default gravity
// only near it.
TEST_F(input, repeated_steps_accumulate) {
  add(0, 0);
  cur_mode = mode_mass;
  arrows(key_down, 5);
  EXPECT_EQ(cur_particle->mass, 0);
  arrows(key_down, 1);
  EXPECT_EQ(cur_particle->mass, -0.001);
  cur_mode = mode_gravity;
  arrows(key_up, 5);
  EXPECT_NE(acc_y, 0);
  EXPECT_NEAR(acc_y, 0, 1e-18);
}

// Function keys, Page Up and Down, Home, End, Insert and the modifier keys
// that arrive as special keys change nothing in any mode.
TEST_F(input, other_special_keys_do_nothing) {
  three();
  for (int mode = 0; mode < 8; ++mode) {
    cur_mode = mode;
    const std::string before = snapshot();
    for (int key = 0; key < 256; ++key) {
      if (key >= key_left && key <= key_down) continue;
      specKeyPress(key, 1, 2);
    }
    EXPECT_EQ(snapshot(), before) << mode;
  }
}

TEST_F(input, right_press_creates_at_the_pointer) {
  struct {
    int w, h, x, y;
    double wx, wy;
  } cases[] = {
      {800, 800, 400, 400, 0, 0},
      {800, 800, 0, 0, -1, 1},
      {800, 800, 200, 600, -0.5, -0.5},
      {400, 800, 200, 400, 0, 0},
  };
  for (const auto& c : cases) {
    reset_state();
    fake_host::w = c.w;
    fake_host::h = c.h;
    click(button_right, state_down, c.x, c.y);
    click(button_right, state_up, c.x, c.y);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(cur_particle, &particles.back());
    particle want;
    want.reset();
    want.x = c.wx;
    want.y = c.wy;
    EXPECT_TRUE(same_particle(want, *cur_particle)) << c.x << "," << c.y;
  }
  // Two presses at one pixel: two particles at exactly one place.
  click(button_right, state_down, 200, 400);
  EXPECT_EQ(particles.size(), 2u);
  EXPECT_EQ(particles.front().x, particles.back().x);
  EXPECT_EQ(particles.front().y, particles.back().y);
}

TEST_F(input, left_press_selects_the_nearest) {
  // Two particles at equal distance from pixel (400, 400): neither selected,
  // the older one wins; an equally near selected one keeps the selection.
  struct {
    const char* what;
    int selected;
    int x, y;
    int want;
  } cases[] = {
      {"tie, neither selected: oldest", 2, 400, 400, 0},
      {"tie with the selected one: it stays", 1, 400, 400, 1},
      {"far away: still the nearest", 0, 799, 0, 2},
      {"nearest", 2, 200, 400, 0},
  };
  for (const auto& c : cases) {
    reset_state();
    add(-0.3, 0);
    add(0.3, 0);
    add(0.5, 0.5);
    cur_particle = &*std::next(particles.begin(), c.selected);
    click(button_left, state_down, c.x, c.y);
    EXPECT_EQ(cur_particle, &*std::next(particles.begin(), c.want)) << c.what;
    EXPECT_EQ(particles.size(), 3u);
  }
}

TEST_F(input, releases_and_other_buttons_do_nothing) {
  three();
  const std::string before = snapshot();
  for (int button = 0; button < 8; ++button) {
    click(button, state_up, 600, 100);
    if (button != button_left && button != button_right) click(button, state_down, 600, 100);
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(input, passive_motion_stores_pixels) {
  glide(123, 456);
  EXPECT_EQ(cur_cursor_x, 123);
  EXPECT_EQ(cur_cursor_y, 456);
}

// After "d" on the last particle nothing reads or writes a particle; the
// world's own quantities still respond, and a right press brings back a
// particle and a selection.
TEST_F(input, empty_list) {
  add(0, 0);
  keys("d");
  ASSERT_TRUE(particles.empty());
  EXPECT_EQ(cur_particle, nullptr);
  keys(" drz");
  click(button_left, state_down, 10, 10);
  for (int mode = 0; mode < 8; ++mode) {
    cur_mode = mode;
    arrows(key_up, 1);
  }
  EXPECT_TRUE(particles.empty());
  EXPECT_NEAR(acc_y, -0.0004, tol);
  EXPECT_NEAR(drag, 0.006, tol);
  keys("m");
  EXPECT_EQ(cur_mode, mode_mass);
  click(button_right, state_down, 400, 400);
  ASSERT_EQ(particles.size(), 1u);
  EXPECT_EQ(cur_particle, &particles.back());
}
}  // namespace

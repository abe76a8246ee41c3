// The ready-made worlds: how the command line names them, the list of them,
// their counts, and that the small ones do what they show.
#include "world/scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "world/tick.h"
#include "world_fixture.h"

namespace {
class scenes : public world {};

constexpr double pi = 3.14159265358979323846;

double distance_between(const particle& a, const particle& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

double kinetic_energy() {
  double e = 0;
  for (const particle& p : particles) e += p.mass * (p.vel_x * p.vel_x + p.vel_y * p.vel_y) / 2;
  return e;
}

TEST(parse_scene, reads_a_name_and_a_count_and_refuses_anything_else) {
  const struct {
    std::string text;
    bool ok;
    scene_kind kind;
    int count;
    std::string problem;
  } cases[] = {
      {"gas", true, scene_kind::gas, 1000, ""},
      {"gas:4000", true, scene_kind::gas, 4000, ""},
      {"pile:1", true, scene_kind::pile, 1, ""},
      {"clusters:100000", true, scene_kind::clusters, 100000, ""},
      {"mixed:0007", true, scene_kind::mixed, 7, ""},
      {"orbit", true, scene_kind::orbit, 2, ""},
      {"cradle", true, scene_kind::cradle, 6, ""},
      {"box", true, scene_kind::box, 48, ""},
      {"foo", false, {}, 0, "unknown scene 'foo' (see --scene list)"},
      {"foo:5", false, {}, 0, "unknown scene 'foo' (see --scene list)"},
      {"", false, {}, 0, "unknown scene '' (see --scene list)"},
      {"Gas", false, {}, 0, "unknown scene 'Gas' (see --scene list)"},
      {"gas ", false, {}, 0, "unknown scene 'gas ' (see --scene list)"},
      {"list", false, {}, 0, "unknown scene 'list' (see --scene list)"},
      {"g\x1b[2J\n", false, {}, 0, "unknown scene 'g\\x1b[2J\\x0a' (see --scene list)"},
      {"gas:", false, {}, 0, "scene count '' is not a decimal integer"},
      {"gas:12x", false, {}, 0, "scene count '12x' is not a decimal integer"},
      {"gas:1:2", false, {}, 0, "scene count '1:2' is not a decimal integer"},
      {"gas:-5", false, {}, 0, "scene count '-5' is not a decimal integer"},
      {"gas:+5", false, {}, 0, "scene count '+5' is not a decimal integer"},
      {"gas: 5", false, {}, 0, "scene count ' 5' is not a decimal integer"},
      {"gas:5\t", false, {}, 0, "scene count '5\\x09' is not a decimal integer"},
      {"gas:0", false, {}, 0, "scene count 0 is not between 1 and 100000"},
      {"pile:100001", false, {}, 0, "scene count 100001 is not between 1 and 100000"},
      {"pile:99999999999999999999999",
       false,
       {},
       0,
       "scene count 99999999999999999999999 is not between 1 and 100000"},
      // 2^64 + 5: refused, not wrapped to 5.
      {"pile:18446744073709551621",
       false,
       {},
       0,
       "scene count 18446744073709551621 is not between 1 and 100000"},
      {"orbit:2", false, {}, 0, "scene 'orbit' takes no count"},
      {"box:", false, {}, 0, "scene 'box' takes no count"},
  };
  for (const auto& c : cases) {
    scene_choice out;
    std::string problem;
    ASSERT_EQ(parse_scene(c.text, out, problem), c.ok) << c.text << ": " << problem;
    if (c.ok) {
      EXPECT_EQ(out.kind, c.kind) << c.text;
      EXPECT_EQ(out.count, c.count) << c.text;
    } else {
      EXPECT_EQ(problem, c.problem) << c.text;
    }
  }
}

// As many particles as asked, or the scene's own count, with the one the
// scene says selected.
TEST_F(scenes, every_scene_makes_a_world_of_the_chosen_count) {
  for (const scene_info& s : all_scenes) {
    EXPECT_STREQ(scene_name(s.kind), s.name);
    for (int asked : {s.count, 37}) {
      particles.clear();
      make_scene(s.kind, asked);
      EXPECT_EQ(static_cast<int>(particles.size()), s.takes_count ? asked : s.count)
          << s.name << ", " << asked << " asked";
      const particle* selected =
          s.kind == scene_kind::cradle ? &particles.front() : &particles.back();
      EXPECT_EQ(cur_particle, selected) << s.name;
    }
  }
}

// The chosen scene replaces whatever world there was.
TEST_F(scenes, a_chosen_scene_replaces_the_world) {
  const struct {
    std::string text;
    int count;
  } cases[] = {{"gas:37", 37}, {"clusters", 1000}, {"orbit", 2}, {"box", 48}};
  for (const auto& c : cases) {
    start_world();
    add(0.5, 0.5).vel_x = 0.3;
    acc_y = 0.25;
    scene_choice choice;
    std::string problem;
    ASSERT_TRUE(parse_scene(c.text, choice, problem)) << problem;
    make_chosen_scene(choice);
    EXPECT_EQ(static_cast<int>(particles.size()), c.count) << c.text;
    EXPECT_NE(acc_y, 0.25) << c.text;
    for (const particle& p : particles) EXPECT_NE(p.vel_x, 0.3) << c.text;
  }
}

TEST(scene_list, shows_every_scene_on_its_own_line_with_the_descriptions_aligned) {
  std::istringstream text(scene_list_text());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), std::size(all_scenes));
  const std::size_t column = lines[0].size() - std::string(all_scenes[0].description).size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const scene_info& s = all_scenes[i];
    const std::string& line = lines[i];
    const std::string usage = std::string(s.name) + (s.takes_count ? "[:COUNT]" : "");
    EXPECT_EQ(line.compare(0, usage.size() + 1, usage + " "), 0) << line;
    EXPECT_EQ(line.find("default " + std::to_string(s.count)) != std::string::npos, s.takes_count)
        << line;
    EXPECT_EQ(line.substr(column), s.description) << line;
    EXPECT_EQ(line.substr(column - 2, 2), "  ") << line;
    EXPECT_LE(line.size(), 80u) << line;
  }
}

// Some hundreds of ticks with no gravity and no drag: every field finite and
// every centre inside the world.
TEST_F(scenes, the_small_scenes_stay_finite_and_inside) {
  for (scene_kind kind : {scene_kind::orbit, scene_kind::cradle, scene_kind::box}) {
    make_scene(kind, 0);
    EXPECT_EQ(acc_x, 0);
    EXPECT_EQ(acc_y, 0);
    EXPECT_EQ(drag, 0);
    for (int t = 0; t < 800; ++t) tick(800, 800);
    for (const particle& p : particles) {
      for (double v : {p.x, p.y, p.vel_x, p.vel_y, p.mass, p.charge, p.elacity})
        EXPECT_TRUE(std::isfinite(v)) << scene_name(kind);
      EXPECT_LE(std::fabs(p.x), 1) << scene_name(kind);
      EXPECT_LE(std::fabs(p.y), 1) << scene_name(kind);
    }
  }
}

// The two charges circle their common centre, which stays put; in 2000 ticks
// their line turns about 2000 / 225 times (one turn: 2 pi 0.2 / v, with
// v = sqrt(q^2 / d^2 * d / 2)), and its length stays within 3% of the 0.4
// it starts at.
TEST_F(scenes, orbit_circles_at_the_distance_it_starts_at) {
  make_scene(scene_kind::orbit, 0);
  const particle& a = particles.front();
  const particle& b = particles.back();
  ASSERT_LT(a.charge * b.charge, 0);
  const double start = distance_between(a, b);
  EXPECT_NEAR(start, 0.4, 1e-12);
  double angle = std::atan2(b.y - a.y, b.x - a.x), turned = 0;
  for (int t = 0; t < 2000; ++t) {
    tick(800, 800);
    ASSERT_NEAR(distance_between(a, b), start, 0.03 * start) << "tick " << t;
    const double now = std::atan2(b.y - a.y, b.x - a.x);
    turned += std::remainder(now - angle, 2 * pi);
    angle = now;
  }
  EXPECT_NEAR(a.x + b.x, 0, 1e-12);
  EXPECT_NEAR(a.y + b.y, 0, 1e-12);
  const double v = std::sqrt(0.005 * 0.005 / (0.4 * 0.4) * 0.2);
  EXPECT_NEAR(turned / (2 * pi), 2000 / (2 * pi * 0.2 / v), 0.3);
}

// The striker reaches the row after 20 ticks; a tick later it is at rest,
// the row's far end moves off at the striker's speed, and the ones between
// stay at rest (to a millionth of that speed). Momentum is kept throughout.
TEST_F(scenes, cradle_passes_the_blow_along_the_row) {
  make_scene(scene_kind::cradle, 0);
  const double v = particles.front().vel_x;
  ASSERT_GT(v, 0);
  const auto momentum = [] {
    double sum = 0;
    for (const particle& p : particles) sum += p.mass * p.vel_x;
    return sum;
  };
  const double start = momentum();
  for (int t = 0; t < 10; ++t) tick(800, 800);
  EXPECT_EQ(particles.back().vel_x, 0);
  for (int t = 0; t < 20; ++t) tick(800, 800);
  const double tolerance = 1e-6 * v;
  EXPECT_NEAR(particles.front().vel_x, 0, tolerance);
  EXPECT_NEAR(particles.back().vel_x, v, tolerance);
  for (auto p = std::next(particles.begin()); p != std::prev(particles.end()); ++p)
    EXPECT_NEAR(p->vel_x, 0, tolerance);
  for (const particle& p : particles) EXPECT_EQ(p.vel_y, 0);
  EXPECT_NEAR(momentum(), start, 1e-12 * std::fabs(start));
}

// No two particles overlap at the start. Over 800 ticks they collide (a
// wall of elacity 1 keeps a speed, a collision changes it), and walls and
// collisions, all of elacity 1 with no friction or drag, keep the energy to
// a part in 1e9.
TEST_F(scenes, box_starts_apart_and_keeps_its_energy) {
  make_scene(scene_kind::box, 0);
  std::vector<double> speeds;
  for (auto p = particles.begin(); p != particles.end(); ++p) {
    speeds.push_back(std::hypot(p->vel_x, p->vel_y));
    for (auto q = std::next(p); q != particles.end(); ++q)
      EXPECT_GT(distance_between(*p, *q), p->radius() + q->radius());
  }
  const double start = kinetic_energy();
  ASSERT_GT(start, 0);
  for (int t = 0; t < 800; ++t) tick(800, 800);
  EXPECT_NEAR(kinetic_energy(), start, 1e-9 * start);
  int changed = 0;
  auto speed = speeds.begin();
  for (const particle& p : particles)
    if (std::fabs(std::hypot(p.vel_x, p.vel_y) - *speed++) > 1e-3 * start) ++changed;
  EXPECT_GT(changed, static_cast<int>(particles.size()) / 2);
}
}  // namespace

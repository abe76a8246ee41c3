// The fast pair loop against the reference loop: from seeded random states
// both must reach the same fields, up to rounding, with the list and the
// selection untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "particle_match.h"
#include "physics/pairs.h"
#include "physics/particle.h"
#include "world/spawn.h"
#include "world/tick.h"
#include "world_fixture.h"

namespace {
// Rounding differs between the loops (dot products instead of angles, the
// charge forces computed and summed in another order), so fields are compared to this
// relative tolerance, on a scale of at least 1. Non-finite values must match
// exactly.
constexpr double tol = 1e-9;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

bool same(double want, double got) {
  if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
  if (std::isinf(want) || std::isinf(got)) return want == got;
  return std::fabs(want - got) <= tol * std::max(1.0, std::fabs(want));
}

double uniform(std::mt19937_64& g, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(g);
}

// Appends a particle and selects it, as a right press does.
void put(double x, double y, double vx, double vy, double mass, double charge, double elacity) {
  particle& p = spawn_particle(x, y);
  p.vel_x = vx;
  p.vel_y = vy;
  p.mass = mass;
  p.charge = charge;
  p.elacity = elacity;
  p.charge_color();
  p.elacity_color();
}

// A particle at (x, y) with a random velocity and elacity.
void random_at(std::mt19937_64& g, double x, double y, double mass, double charge) {
  put(x, y, uniform(g, -0.02, 0.02), uniform(g, -0.02, 0.02), mass, charge, uniform(g, 0.5, 1));
}

double random_charge(std::mt19937_64& g) { return uniform(g, -0.01, 0.01); }

// Together the scenes cover the paths of the fast loop: many overlaps per
// particle (so a particle moves past its margin and its candidates are
// gathered again), charged and uncharged mixes, the walls and beyond,
// discs that just touch or overlap by a hair, pairs that keep their distance,
// coincident centres (also moving together), masses of 0 and below,
// distances too small to square, charges whose product is too big for the
// vector formula, discs bigger than the grid's cells, positions that are not
// finite, and the smallest lists.
struct scene {
  const char* name;
  void (*make)(std::mt19937_64&);
};
const scene scenes[] = {
    {"empty", [](std::mt19937_64&) {}},
    {"one particle", [](std::mt19937_64& g) { random_at(g, 0.1, 0.2, 0.005, 0.01); }},
    {"overlapping clusters, uncharged",
     [](std::mt19937_64& g) {
       for (int c = 0; c < 4; ++c) {
         const double cx = uniform(g, -0.8, 0.8), cy = uniform(g, -0.8, 0.8);
         for (int i = 0; i < 30; ++i)
           random_at(g, cx + uniform(g, -0.08, 0.08), cy + uniform(g, -0.08, 0.08),
                     uniform(g, 0.0005, 0.003), 0);
       }
     }},
    {"overlapping clusters, all charged",
     [](std::mt19937_64& g) {
       for (int c = 0; c < 3; ++c) {
         const double cx = uniform(g, -0.8, 0.8), cy = uniform(g, -0.8, 0.8);
         for (int i = 0; i < 25; ++i)
           random_at(g, cx + uniform(g, -0.1, 0.1), cy + uniform(g, -0.1, 0.1),
                     uniform(g, 0.0005, 0.003), random_charge(g));
       }
     }},
    {"scattered, one in three charged",
     [](std::mt19937_64& g) {
       for (int i = 0; i < 150; ++i)
         random_at(g, uniform(g, -1, 1), uniform(g, -1, 1), uniform(g, 0.0005, 0.01),
                   i % 3 == 0 ? random_charge(g) : 0);
     }},
    {"at and beyond the walls",
     [](std::mt19937_64& g) {
       for (int i = 0; i < 80; ++i) {
         const double side = i % 2 ? 1 : -1;
         const double along = uniform(g, -1.5, 1.5), out = side * uniform(g, 0.95, 1.6);
         if (i % 4 < 2)
           random_at(g, out, along, 0.002, i % 5 ? 0 : random_charge(g));
         else
           random_at(g, along, out, 0.002, i % 5 ? 0 : random_charge(g));
       }
     }},
    {"discs that just touch",
     [](std::mt19937_64& g) {
       // Radius 0.125 exactly: centres 0.25 apart touch and do not overlap.
       for (int i = 0; i < 8; ++i)
         for (int j = 0; j < 8; ++j)
           random_at(g, -0.875 + 0.25 * i, -0.875 + 0.25 * j, 0.015625, (i + j) % 3 ? 0 : 0.001);
     }},
    {"discs overlapping by a hair",
     [](std::mt19937_64& g) {
       // Radius 0.125, centres a relative 1e-7 closer than touching: inside
       // the quick rejection's band, and overlapping.
       const double step = 0.25 * (1 - 1e-7);
       for (int i = 0; i < 8; ++i)
         for (int j = 0; j < 8; ++j)
           random_at(g, -0.875 + step * i, -0.875 + step * j, 0.015625, (i + j) % 3 ? 0 : 0.001);
     }},
    {"pushed just past its margin, then a disc beyond it",
     [](std::mt19937_64& g) {
       // Radius 0.05, so the first disc's margin is 0.1 and its candidates
       // lie within 0.2 of its centre. Three partners push it left by 0.04,
       // 0.04 and 0.025: 0.105 in all, past nine tenths of the margin (and
       // past the margin itself). The last disc, 0.203 from where it started,
       // is no candidate, yet overlaps it where it ends: only a new gather
       // finds it. The pushes depend on the positions only.
       for (double x : {0.0, 0.02, -0.02, -0.03, -0.203}) random_at(g, x, 0, 0.0025, 0);
     }},
    {"unequal pairs moving in lockstep",
     [](std::mt19937_64& g) {
       // Overlapping pairs of masses 0.001 and 0.004 with one velocity, as
       // one tick after "r": binary fractions keep their distance the same
       // after one more tick to the bit, so they are not separating and
       // still get a kick.
       std::uniform_int_distribution<int> small(-4, 4), speed(1, 4);
       for (int i = 0; i < 4; ++i)
         for (int j = 0; j < 4; ++j) {
           const double x = -0.75 + 0.5 * i, y = -0.75 + 0.5 * j;
           const double vx = speed(g) / 256.0 * (small(g) < 0 ? -1 : 1), vy = small(g) / 256.0;
           const double dx = speed(g) / 64.0, dy = small(g) / 64.0;
           put(x, y, vx, vy, 0.001, 0, uniform(g, 0.5, 1));
           put(x + dx, y + dy, vx, vy, 0.004, 0, uniform(g, 0.5, 1));
         }
     }},
    {"coincident centres",
     [](std::mt19937_64& g) {
       for (int i = 0; i < 20; ++i) {
         const double x = uniform(g, -0.9, 0.9), y = uniform(g, -0.9, 0.9);
         const int copies = 2 + i % 3;
         for (int c = 0; c < copies; ++c) random_at(g, x, y, 0.003, c == 1 ? random_charge(g) : 0);
       }
     }},
    {"coincident centres moving together, unequal masses",
     [](std::mt19937_64& g) {
       // Not separating (the distance stays 0), so they collide; with
       // unequal masses the kick depends on which way each goes.
       for (int i = 0; i < 12; ++i) {
         const double x = uniform(g, -0.9, 0.9), y = uniform(g, -0.9, 0.9);
         const double vx = uniform(g, -0.02, 0.02), vy = uniform(g, -0.02, 0.02);
         put(x, y, vx, vy, 0.001, 0, uniform(g, 0.5, 1));
         put(x, y, vx, vy, 0.004, i % 3 ? 0 : random_charge(g), uniform(g, 0.5, 1));
       }
     }},
    {"nearly coincident centres",
     [](std::mt19937_64& g) {
       // Offsets whose squares are subnormal or 0, near the origin where
       // such offsets exist, and one step of the doubles elsewhere.
       const double tiny[][2] = {{2e-162, 0}, {0, -3e-170}, {1e-300, 1e-300}, {5e-324, 0}};
       for (const auto& t : tiny) {
         random_at(g, 0, 0, 0.003, 0);
         random_at(g, t[0], t[1], 0.003, random_charge(g));
       }
       for (int i = 0; i < 10; ++i) {
         const double x = uniform(g, -0.9, 0.9), y = uniform(g, -0.9, 0.9);
         random_at(g, x, y, 0.003, random_charge(g));
         random_at(g, std::nextafter(x, 1.0), y, 0.003, random_charge(g));
       }
     }},
    {"masses of 0 and below among others",
     [](std::mt19937_64& g) {
       for (int i = 0; i < 60; ++i) {
         const double mass = i % 3 == 0 ? 0 : i % 3 == 1 ? -0.002 : 0.003;
         random_at(g, uniform(g, -0.3, 0.3), uniform(g, -0.3, 0.3), mass,
                   i % 2 ? random_charge(g) : 0);
       }
       random_at(g, 0.05, 0.05, 0, 0.01);  // two points on one spot, charged
       random_at(g, 0.05, 0.05, 0, 0.01);
     }},
    {"distances whose squares underflow",
     [](std::mt19937_64& g) {
       // Overlapping discs 1e-170 apart: the distance comes out 0, yet the
       // centres differ and the line of centres has a direction.
       random_at(g, -0.4, 0, 0.003, 0);
       random_at(g, -0.4, 1e-170, 0.003, 0);
       // Charged points (no radius) whose squared distance is below single
       // precision's range, and below double's normal range; the charges
       // make the forces 1e-4 and 0.01. (There the direction, from a square
       // root of a rounded subnormal, is good to some 1e-8 only.) Then a
       // force too large to be finite, which acts on neither. More charged
       // points follow, so that the vector loops take them.
       random_at(g, 0.2, 0, 0, 1e-22);
       random_at(g, 0.2, 1e-20, 0, 1e-22);
       random_at(g, 0.4, 0, 0, 1e-159);
       random_at(g, 0.4, 1e-158, 0, 1e-159);
       random_at(g, 0.6, 0, 0, 0.01);
       random_at(g, 0.6, 1e-160, 0, 0.01);
       for (int i = 0; i < 6; ++i)
         random_at(g, uniform(g, -0.9, 0.9), uniform(g, 0.5, 0.9), 0.002, random_charge(g));
     }},
    {"charges whose product is huge",
     [](std::mt19937_64& g) {
       // Like charges of 2^500 at 5 * 2^-12 apart (off the axes, where the
       // reference's angles are exact enough): the force, 2^1024 / 25, is
       // finite, while q / (d² d) would not be; among charged points enough
       // for the vector loops.
       const double x = uniform(g, -0.9, 0.9), y = uniform(g, -0.9, 0.9);
       random_at(g, x, y, 0, 0x1p500);
       random_at(g, x + 3 * 0x1p-12, y + 4 * 0x1p-12, 0, 0x1p500);
       for (int i = 0; i < 10; ++i)
         random_at(g, uniform(g, -0.9, 0.9), uniform(g, -0.9, 0.9), 0, random_charge(g));
     }},
    {"huge discs among small ones",
     [](std::mt19937_64& g) {
       for (int i = 0; i < 100; ++i) {
         const double mass = i % 25 == 0 ? uniform(g, 1, 4) : 0.001;
         random_at(g, uniform(g, -1, 1), uniform(g, -1, 1), mass, i % 4 ? 0 : random_charge(g));
       }
     }},
    {"positions that are not finite",
     [](std::mt19937_64& g) {
       for (int i = 0; i < 40; ++i)
         random_at(g, uniform(g, -0.2, 0.2), uniform(g, -0.2, 0.2), 0.002,
                   i % 2 ? random_charge(g) : 0);
       put(nan, 0, 0, 0, 0.002, 0.01, 1);
       put(0, inf, 0, 0, 0.002, 0.01, 1);
       put(-inf, 0.1, 0, 0, 0.002, 0, 1);
       random_at(g, 0.01, 0.01, 0.002, 0.01);
     }},
};

class pair_loop_equivalence : public pair_loop_world {
 protected:
  // Runs `loop` on the present world and returns the particles afterwards,
  // then puts the world back as it was. Checks that the list keeps its
  // elements, their order and the selection.
  template <class loop_fn>
  static std::vector<particle> run(loop_fn loop) {
    const std::list<particle> saved = particles;
    const long selected = selection_index();
    std::vector<const particle*> before;
    for (const particle& p : particles) before.push_back(&p);

    loop();

    std::vector<const particle*> after;
    for (const particle& p : particles) after.push_back(&p);
    EXPECT_EQ(before, after) << "the list changed";
    EXPECT_EQ(selection_index(), selected) << "the selection changed";
    std::vector<particle> out(particles.begin(), particles.end());
    particles = saved;
    cur_particle = selected >= 0 ? &*std::next(particles.begin(), selected) : nullptr;
    return out;
  }
  static long selection_index() {
    long i = 0;
    for (const particle& p : particles) {
      if (&p == cur_particle) return i;
      ++i;
    }
    return -1;
  }
  // Calls `check` with each scene made afresh from each of eight seeds.
  template <class check_fn>
  static void for_each_scene(check_fn check) {
    for (const scene& s : scenes) {
      for (unsigned seed = 1; seed <= 8; ++seed) {
        reset_state();
        std::mt19937_64 g(seed);
        s.make(g);
        check(std::string(s.name) + ", seed " + std::to_string(seed));
      }
    }
  }
  static void expect_same(const std::vector<particle>& want, const std::vector<particle>& got,
                          const std::string& what) {
    ASSERT_EQ(want.size(), got.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const auto wf = field_values(want[i]), gf = field_values(got[i]);
      for (std::size_t f = 0; f < particle_field_count; ++f)
        EXPECT_TRUE(same(wf[f], gf[f]))
            << what << ": particle " << i << " field " << particle_fields[f].member << " want "
            << wf[f] << " got " << gf[f];
    }
  }
};

// Every vector unit this processor has, and the widest by that name.
TEST_F(pair_loop_equivalence, one_pair_loop_from_random_states) {
  std::vector<vector_unit> units = available_units();
  units.push_back(vector_unit::widest);
  for (vector_unit unit : units) {
    ASSERT_TRUE(use_vector_unit(unit));
    for_each_scene([&](const std::string& what) {
      const std::vector<particle> want = run([] { interact_pairs_reference(particles); });
      const std::vector<particle> got = run([] { interact_pairs(particles); });
      expect_same(want, got, what + ", vector unit " + kernels_for(unit)->name);
    });
  }
}

// Every vector unit and every thread count gives the same bits as the plain
// unit on one thread (so -0.0 and 0.0 differ here), particle by particle. The
// threads take the pool however small the world, so that the scenes are cut
// into many blocks. A unit this processor or build lacks, or threads in a
// build without them, are passed over.
TEST_F(pair_loop_equivalence, every_vector_unit_and_thread_count_gives_the_same_bits) {
  const struct {
    vector_unit unit;
    int threads;
  } settings[] = {
      {vector_unit::avx512, 1},  {vector_unit::avx2, 1},   {vector_unit::sse2, 1},
      {vector_unit::simd128, 1}, {vector_unit::widest, 2}, {vector_unit::widest, 3},
      {vector_unit::widest, 4},  {vector_unit::widest, 7},
  };
  for_each_scene([&](const std::string& what) {
    use_vector_unit(vector_unit::plain);
    use_pair_threads(1);
    const std::vector<particle> want = run([] { interact_pairs(particles); });
    for (const auto& s : settings) {
      if (!use_vector_unit(s.unit) || use_pair_threads(s.threads, 0) != s.threads) continue;
      const std::vector<particle> got = run([] { interact_pairs(particles); });
      ASSERT_EQ(want.size(), got.size());
      for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(std::memcmp(&want[i], &got[i], sizeof(particle)), 0)
            << what << ", vector unit " << kernels_for(s.unit)->name << ", " << s.threads
            << " threads: particle " << i << ", " << same_particle(want[i], got[i]).message();
    }
  });
}

// Whole ticks of moderate scenes: gravity, drag and walls between the pair
// loops, so that each loop also starts from what the other left.
TEST_F(pair_loop_equivalence, whole_ticks_on_moderate_scenes) {
  const auto reference_ticks = [] {
    for (int t = 0; t < 30; ++t) tick_reference(800, 800);
  };
  const auto fast_ticks = [] {
    for (int t = 0; t < 30; ++t) tick(800, 800);
  };
  for (unsigned seed = 1; seed <= 4; ++seed) {
    reset_state();
    cursor_vel = 0.0002;
    cur_cursor_x = 500;
    cur_cursor_y = 300;
    std::mt19937_64 g(seed);
    for (int i = 0; i < 60; ++i)
      random_at(g, uniform(g, -0.9, 0.9), uniform(g, -0.9, 0.9), 0.001,
                i % 2 ? 0 : (i % 4 ? 0.005 : -0.005));
    const std::vector<particle> want = run(reference_ticks);
    const std::vector<particle> got = run(fast_ticks);
    expect_same(want, got, "ticks, seed " + std::to_string(seed));
  }
}

// p0, p1 and p2 overlap one another: p0 is separated from p1 first, then
// (p0, p2) is tested and handled with p0 where that left it, and last
// (p1, p2) with both where the earlier pairs left them. Written out with the
// pair step in that order; the other order of p0's pairs ends elsewhere, so
// each loop must end where the pair order does and not where the other does.
TEST_F(pair_loop_equivalence, three_overlapping_particles_in_pair_order) {
  put(0, 0, 0.01, 0, 0.005, 0.005, 1);
  put(0.1, 0, -0.01, 0.002, 0.005, -0.005, 1);
  put(0.05, 0.06, 0, -0.01, 0.005, 0.005, 0.9);
  std::vector<particle> in(particles.begin(), particles.end());

  std::vector<particle> want = in;
  interact_pair(want[0], want[1]);
  interact_pair(want[0], want[2]);
  interact_pair(want[1], want[2]);
  std::vector<particle> other_order = in;
  interact_pair(other_order[0], other_order[2]);
  interact_pair(other_order[0], other_order[1]);
  interact_pair(other_order[1], other_order[2]);

  const struct {
    const char* name;
    void (*loop)(std::list<particle>&);
  } loops[] = {{"fast loop", interact_pairs}, {"reference loop", interact_pairs_reference}};
  for (const auto& l : loops) {
    const std::vector<particle> got = run([&] { l.loop(particles); });
    expect_same(want, got, l.name);
    EXPECT_FALSE(same(other_order[0].x, got[0].x) && same(other_order[0].y, got[0].y)) << l.name;
  }
}
}  // namespace

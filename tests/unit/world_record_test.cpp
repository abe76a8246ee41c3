// A world as data: saved and opened again, and through a log's world
// record, it gives the same bits and the same next ticks; a broken world
// record is refused at its byte; version 1 logs read as before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "log_bytes.h"
#include "physics/digest.h"
#include "record/log_reader.h"
#include "record/replay.h"
#include "record/session_log.h"
#include "world/saved_world.h"
#include "world/spawn.h"
#include "world/tick.h"
#include "world_fixture.h"

namespace {
using session_log::kind;

// A world with every field set, some to values that test the bits: -0.0,
// subnormals, and two coincident charged particles.
void odd_world(int n, std::uint32_t seed) {
  std::mt19937_64 g(seed);
  const auto u = [&](double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(g() >> 11) * 0x1p-53);
  };
  for (int i = 0; i < n; ++i) {
    particle& p = spawn_particle(u(-0.9, 0.9), u(-0.9, 0.9));
    p.vel_x = i % 5 == 0 ? -0.0 : u(-0.01, 0.01);
    p.vel_y = i % 7 == 0 ? 4.9e-324 : u(-0.01, 0.01);
    p.mass = u(0.0005, 0.004);
    p.charge = i % 3 == 0 ? u(-0.005, 0.005) : 0;
    p.elacity = u(0.5, 1);
    p.charge_color();
    p.elacity_color();
  }
  particles.back() = particles.front();  // coincident with the first
  cur_particle = &*std::next(particles.begin(), n / 2);
  cur_mode = 6;
  acc_x = 0.0001;
  acc_y = -0.0003;
  drag = 0.002;
  wall_friction = 0.1;
  cursor_vel = 0.0004;
  cur_cursor_x = 123.5;
  cur_cursor_y = 700.25;
}

std::uint64_t after_ticks(int ticks) {
  for (int t = 0; t < ticks; ++t) tick(800, 800);
  return particles_digest(particles);
}

// The standard header in format version `format`.
std::string header_bytes_in(unsigned format) {
  session_log::header h = standard_header();
  h.format = format;
  return header_bytes(h);
}

// Bytes of the saved world's record alone.
std::string world_bytes(const saved_world& w) {
  std::string out;
  session_log::encode(w, out);
  return out;
}

std::string f64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  std::string out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
  return out;
}

std::string u32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

using world_record = world;

TEST_F(world_record, a_world_saved_and_opened_gives_the_same_bits_and_next_ticks) {
  odd_world(60, 7);
  const saved_world saved = save_world();
  const std::uint64_t now = particles_digest(particles);
  const std::uint64_t later = after_ticks(200);

  for (const bool through_bytes : {false, true}) {
    reset_state();
    spawn_particle(0.5, 0.5);  // something to be replaced
    saved_world opened = saved;
    if (through_bytes) {
      const std::string bytes = world_bytes(saved);
      const auto d = session_log::decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         bytes.size(), opened);
      ASSERT_EQ(d.status, session_log::decoded::ok) << d.problem;
      EXPECT_EQ(d.used, bytes.size());
    }
    open_world(opened);
    EXPECT_EQ(digest_hex(particles_digest(particles)), digest_hex(now)) << through_bytes;
    EXPECT_EQ(cur_particle, &*std::next(particles.begin(), 30));
    EXPECT_EQ(cur_mode, 6);
    EXPECT_EQ(cur_cursor_y, 700.25);
    EXPECT_EQ(digest_hex(after_ticks(200)), digest_hex(later)) << through_bytes;
  }
  // 66 bytes and 80 a particle.
  EXPECT_EQ(world_bytes(saved).size(), 66u + 60u * 80u);
}

TEST_F(world_record, a_world_without_particles_or_selection_round_trips) {
  const saved_world empty = save_world();
  ASSERT_TRUE(empty.particles.empty());
  const std::string bytes = world_bytes(empty);
  saved_world back;
  back.selected = 3;
  back.particles.resize(4);
  const auto d =
      session_log::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), back);
  ASSERT_EQ(d.status, session_log::decoded::ok) << d.problem;
  EXPECT_EQ(back.selected, -1);
  EXPECT_TRUE(back.particles.empty());
  // Opened over a world with a selected particle, it leaves neither.
  spawn_particle(0.5, 0.5);
  open_world(back);
  EXPECT_TRUE(particles.empty());
  EXPECT_EQ(cur_particle, nullptr);
}

// A log that starts from a world replays from it; one in version 1 reads as
// it always did and may not hold a world record.
TEST_F(world_record, a_log_starts_from_its_world_record_and_version_1_from_the_start) {
  odd_world(12, 3);
  const saved_world start = save_world();
  const std::uint64_t expected = after_ticks(3);
  std::string ticks;
  for (int i = 0; i < 3; ++i) session_log::encode(session_log::record{kind::tick}, ticks);

  log_reader from_world;
  ASSERT_TRUE(from_world.parse(header_bytes() + world_bytes(start) + ticks)) << from_world.error();
  ASSERT_NE(from_world.start(), nullptr);
  replay(from_world).run();
  EXPECT_EQ(digest_hex(particles_digest(particles)), digest_hex(expected));

  log_reader version_1;
  ASSERT_TRUE(version_1.parse(header_bytes_in(1) + ticks)) << version_1.error();
  EXPECT_EQ(version_1.start(), nullptr);
  replay(version_1).run();
  const std::uint64_t replayed = particles_digest(particles);
  start_world();
  EXPECT_EQ(digest_hex(replayed), digest_hex(after_ticks(3))) << "from the program's start";

  log_reader refused;
  EXPECT_FALSE(refused.parse(header_bytes_in(1) + world_bytes(start) + ticks));
  EXPECT_EQ(refused.error(), "byte 25: a world record in a format version 1 log");
}

// Each fault at the byte of its field; the header is 25 bytes, so the world
// record's count is at 26, the selection at 30, the mode at 34, the
// parameters from 35 and the first particle from 91.
TEST_F(world_record, a_broken_world_record_is_refused_at_its_byte) {
  odd_world(2, 5);
  const std::string head = header_bytes();
  const std::string good = world_bytes(save_world());
  const auto patched = [&](std::size_t at, const std::string& with) {
    std::string w = good;
    return head + w.replace(at, with.size(), with);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const refused_log cases[] = {
      {"more particles than the file holds", patched(1, u32(3)), 26,
       "a world of 3 particles, more than the 160 bytes after it hold"},
      {"a count near 2^32", patched(1, u32(0xffffffffu)), 26, "a world of 4294967295"},
      {"selection past the last particle", patched(5, u32(2)), 30, "selected particle 2 of"},
      {"selection below none", patched(5, u32(0xfffffffeu)), 30, "selected particle -2"},
      {"none selected among particles", patched(5, u32(0xffffffffu)), 30, "selected particle -1"},
      {"mode past the last quantity", patched(9, std::string(1, '\x08')), 34, "mode 8"},
      {"gravity not a number", patched(10, f64(nan)), 35, "gravity x is not finite"},
      {"pointer infinite", patched(10 + 6 * 8, f64(-inf)), 83, "pointer y is not finite"},
      {"mass of the second particle infinite", patched(66 + 80 + 4 * 8, f64(inf)),
       25 + 66 + 80 + 32, "mass of particle 1 is not finite"},
      {"cut inside the particles", head + good.substr(0, good.size() - 1), 26,
       "more than the 159 bytes"},
      {"cut inside the fixed part", head + good.substr(0, 20), head.size() + 20,
       "ends inside its world record"},
      {"a world record after a tick", head + "t" + good, 26, "right after the header"},
  };
  expect_refused(cases);
}
}  // namespace

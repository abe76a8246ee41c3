// A world as data: saved and opened again, and through a log's world
// record, it gives the same bits and the same next ticks; a broken world
// record is refused at its byte; version 1 logs read as before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <random>
#include <string>
#include <vector>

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

// The bytes of a world record, field by field, little-endian: every number
// a power of two or a small multiple of one, so each can be read off by eye
// (an f64 2^k ends in the bytes of 0x3ff + k shifted up by four bits).
struct field_bytes {
  const char* field;
  const char* hex;
};
constexpr field_bytes fixed_world_record[] = {
    {"kind W", "57"},
    {"2 particles", "02000000"},
    {"the second one selected", "01000000"},
    {"mode 5", "05"},
    {"gravity x 2^-12", "000000000000303f"},
    {"gravity y -2^-11", "00000000000040bf"},
    {"surface friction 2^-9", "000000000000603f"},
    {"wall friction 0.125", "000000000000c03f"},
    {"cursor attraction 2^-10", "000000000000503f"},
    {"pointer x 100", "0000000000005940"},
    {"pointer y 300", "0000000000c07240"},
    // The first particle: x, y, velocity, mass, charge, elacity, colour.
    {"x 0.5", "000000000000e03f"},
    {"y -0.5", "000000000000e0bf"},
    {"x velocity 2^-6", "000000000000903f"},
    {"y velocity -2^-7", "00000000000080bf"},
    {"mass 0.0625", "000000000000b03f"},
    {"charge -2^-7", "00000000000080bf"},
    {"elacity 0.75", "000000000000e83f"},
    {"red 1", "000000000000f03f"},
    {"green 0", "0000000000000000"},
    {"blue 0.5", "000000000000e03f"},
    // The second.
    {"x -0.75", "000000000000e8bf"},
    {"y 0.375", "000000000000d83f"},
    {"x velocity 0", "0000000000000000"},
    {"y velocity -0", "0000000000000080"},
    {"mass 2^-6", "000000000000903f"},
    {"charge 2^-8", "000000000000703f"},
    {"elacity 1", "000000000000f03f"},
    {"red 0", "0000000000000000"},
    {"green 1", "000000000000f03f"},
    {"blue 0.25", "000000000000d03f"},
};

// The world those bytes hold.
saved_world fixed_world() {
  saved_world w;
  w.particles = {particle{0.5, -0.5, 0x1p-6, -0x1p-7, 0.0625, -0x1p-7, 0.75, {1, 0, 0.5}},
                 particle{-0.75, 0.375, 0, -0.0, 0x1p-6, 0x1p-8, 1, {0, 1, 0.25}}};
  w.selected = 1;
  w.mode = 5;
  w.acc_x = 0x1p-12;
  w.acc_y = -0x1p-11;
  w.drag = 0x1p-9;
  w.wall_friction = 0.125;
  w.cursor_vel = 0x1p-10;
  w.cursor_x = 100;
  w.cursor_y = 300;
  return w;
}

std::string hex_of(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

std::string bytes_of_hex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Stored logs depend on the order of the fields, which a round trip through
// the same code cannot see: the bytes are fixed here, field by field.
TEST_F(world_record, a_fixed_world_encodes_to_the_bytes_the_format_fixes) {
  const std::string bytes = world_bytes(fixed_world());
  std::size_t at = 0;
  for (const field_bytes& f : fixed_world_record) {
    const std::size_t n = std::string(f.hex).size() / 2;
    EXPECT_EQ(hex_of(bytes.substr(at, n)), f.hex) << f.field << ", byte " << at;
    at += n;
  }
  EXPECT_EQ(bytes.size(), at);
}

// The same bytes, stored in a log with a pointer motion and ticks, replay
// from that world to the digest stored here.
TEST_F(world_record, a_stored_log_from_the_fixed_world_replays_to_its_stored_digest) {
  std::string log = header_bytes();
  for (const field_bytes& f : fixed_world_record) log += bytes_of_hex(f.hex);
  for (int t = 0; t < 120; ++t) {
    if (t == 40) session_log::encode(session_log::record{kind::motion, 0, 0, 600, 200, 0}, log);
    session_log::encode(session_log::record{kind::tick}, log);
  }
  log_reader stored;
  ASSERT_TRUE(stored.parse(log)) << stored.error();
  ASSERT_NE(stored.start(), nullptr);
  replay player(stored);
  const std::vector<particle> start = fixed_world().particles;
  EXPECT_EQ(digest_hex(player.digest()),
            digest_hex(particles_digest(std::list<particle>(start.begin(), start.end()))));
  EXPECT_EQ(cur_particle, &particles.back());
  EXPECT_EQ(cur_cursor_y, 300);
  player.run();
  EXPECT_EQ(player.ticks(), 120u);
  EXPECT_EQ(digest_hex(player.digest()), "8adf98fcaffa294c");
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

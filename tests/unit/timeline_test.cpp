// Moving in a replay: any tick, in any order, gives the world that the log
// cut after that tick replays to, whatever the bound on the checkpoints; and
// the session's one course, driven as an edge drives it: the replay keys,
// the pace, the title, the end of the log and the take-over with its new
// log.
#include "record/timeline.h"

#include <gtest/gtest.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/part_file.h"
#include "input/codes.h"
#include "log_bytes.h"
#include "physics/digest.h"
#include "record/log_reader.h"
#include "record/replay.h"
#include "record/session.h"
#include "record/session_files.h"
#include "record/session_log.h"
#include "record/stand_in_edge.h"
#include "temp_dir.h"
#include "world/scenes.h"
#include "world/state.h"
#include "world/tick.h"
#include "world_fixture.h"

namespace {
using session_log::kind;
using session_log::record;

constexpr std::size_t log_ticks = 300;

// 300 ticks of `delay` ms with presses that make and select particles,
// charges set with the keys, pointer motion and a resized window, then a
// key after the last tick.
std::string session_bytes(int delay = 20) {
  session_log::header h = standard_header();
  h.delay = delay;
  std::string out = header_bytes(h);
  std::mt19937 g(11);
  for (std::size_t t = 0; t < log_ticks; ++t) {
    if (t % 15 == 3) {
      const int x = static_cast<int>(g() % 800), y = static_cast<int>(g() % 800);
      session_log::encode(record{kind::press, button_right, state_down, x, y, 0}, out);
      session_log::encode(record{kind::key, 'c', 0, x, y, 0}, out);
      session_log::encode(record{kind::special, t % 2 ? key_up : key_down, 0, x, y, 0}, out);
    }
    if (t == 100) session_log::encode(record{kind::size, 0, 0, 500, 600, 0}, out);
    if (t % 40 == 20)
      session_log::encode(record{kind::press, button_left, state_down, 400, 400, 0}, out);
    session_log::encode(record{kind::motion, 0, 0, static_cast<int>(t), 300, 0}, out);
    session_log::encode(record{kind::tick}, out);
  }
  session_log::encode(record{kind::key, 'r', 0, 0, 0, 0}, out);  // after the last tick
  return out;
}

class moving : public world {
 protected:
  void SetUp() override {
    world::SetUp();
    ASSERT_TRUE(log_.parse(session_bytes())) << log_.error();
    host = host_api{replayed_width, replayed_height, no_timer, no_frames};
  }

  // The digest of the world after tick t with none of the events after it;
  // every tick if none given, the whole log with what follows its last.
  // Replaces the world.
  std::uint64_t straight(std::size_t t = log_ticks + 1) {
    const replayed_host sizes(no_frames);
    replay player(log_);
    while (player.ticks() < t && player.step()) {
    }
    return player.digest();
  }

  log_reader log_;
};

TEST_F(moving, any_tick_in_any_order_is_the_world_of_the_log_cut_there) {
  std::vector<std::uint64_t> want;
  for (std::size_t t = 0; t <= log_ticks; ++t) want.push_back(straight(t));
  std::vector<std::size_t> order;
  for (std::size_t t = 0; t <= log_ticks; t += 7) order.push_back(t);
  order.push_back(log_ticks);
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  // Room for every world, and room for three, which thins them as it goes.
  for (const std::size_t bound : {timeline::default_bound, std::size_t{3} * 1200}) {
    timeline line(log_, bound);
    for (const std::size_t t : order) {
      line.seek(t);
      ASSERT_EQ(line.tick(), t);
      EXPECT_EQ(digest_hex(line.digest()), digest_hex(want[t]))
          << "tick " << t << ", bound " << bound;
      // One back, one forward.
      if (t > 0) {
        line.seek(t - 1);
        EXPECT_EQ(digest_hex(line.digest()), digest_hex(want[t - 1])) << t - 1;
        ASSERT_TRUE(line.forward());
        EXPECT_EQ(digest_hex(line.digest()), digest_hex(want[t])) << t;
      }
      EXPECT_LE(line.checkpoint_bytes(), bound);
    }
    EXPECT_EQ(line.energies().size(), log_ticks + 1) << "an energy a tick from tick 0";
    if (bound < timeline::default_bound) {
      EXPECT_GT(line.interval(), timeline::first_interval);
    }
  }
  // The whole log, with the key after its last tick.
  const std::uint64_t whole = straight();
  timeline line(log_);
  line.to_end();
  EXPECT_EQ(digest_hex(line.digest()), digest_hex(whole));
  EXPECT_NE(line.digest(), want[log_ticks]) << "the key after the last tick counts at the end";
}

// --from opens a log's tick whatever the window: the log's sizes place its
// presses.
TEST_F(moving, a_logs_world_opens_at_any_tick_with_the_logs_sizes) {
  const std::uint64_t at_200 = straight(200), whole = straight();
  host = host_api{fake_host::width, fake_host::height, fake_host::arm, fake_host::idle};
  open_log_world(log_, 200);
  EXPECT_EQ(digest_hex(particles_digest(particles)), digest_hex(at_200));
  open_log_world(log_, std::nullopt);
  EXPECT_EQ(digest_hex(particles_digest(particles)), digest_hex(whole));
  EXPECT_EQ(host.draw_width, fake_host::width) << "the host is as it was";
}

#if defined(__GLIBC__)
// Bytes of the heap given out, in its arenas and in blocks of their own.
std::size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}
#endif

// The bound holds for what the heap holds: from the timeline's start, the
// heap grows by no more than the checkpoints' bytes it reports and its
// energies' block, and those bytes stay within the bound, however many
// ticks it plays.
TEST_F(world, the_checkpoints_hold_no_more_of_the_heap_than_they_count) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "the heap's figures are glibc's";
#else
  {
    const std::size_t before = heap_in_use();
    const std::vector<char> probe(std::size_t{1} << 20, 1);
    if (heap_in_use() < before + probe.size())
      GTEST_SKIP() << "glibc does not count this malloc (a sanitizer's)";
  }
  constexpr std::size_t ticks = 1500, bound = std::size_t{64} << 10;
  make_scene(scene_kind::gas, 200);
  std::string bytes = header_bytes();
  session_log::encode(save_world(), bytes);
  for (std::size_t t = 0; t < ticks; ++t) session_log::encode(record{kind::tick}, bytes);
  log_reader log;
  ASSERT_TRUE(log.parse(bytes)) << log.error();
  host = host_api{replayed_width, replayed_height, no_timer, no_frames};
  tick(800, 800);  // the pair loop's blocks, kept from tick to tick, before the start

  // Besides the blocks counted: the small blocks freed that malloc keeps
  // aside for this thread, which it counts as given out.
  constexpr std::size_t slack = 4096;
  const std::size_t start = heap_in_use();
  timeline line(log, bound);
  while (line.forward()) {
    const std::size_t held = heap_in_use() - start;
    const std::size_t counted =
        line.checkpoint_bytes() + line.energies().capacity() * sizeof(double);
    ASSERT_LE(held, counted + slack) << "tick " << line.tick();
    ASSERT_LE(line.checkpoint_bytes(), bound) << "tick " << line.tick();
  }
  EXPECT_EQ(line.tick(), ticks);
  EXPECT_GE(line.interval(), 8 * timeline::first_interval) << "thinned as it went";
#endif
}

// ---- the session, with the stand-in edge

constexpr const session_edge& edge = stand_in::edge;

class course : public moving {
 protected:
  void SetUp() override {
    moving::SetUp();
    stand_in::clear();
  }
  void TearDown() override {
    session_take_over();
    std::string line;
    session_end_recording(line);
    moving::TearDown();
  }
  static void key(int k) { session_input({input_kind::key, k, 0, 1, 1}); }
  static void special(int k) { session_input({input_kind::special, k, 0, 1, 1}); }
};

TEST_F(course, the_keys_steer_a_replay_and_its_end_makes_the_world_live) {
  const std::uint64_t at_0 = straight(0), at_11 = straight(11), at_end = straight();
  session_replay(log_);
  session_begin(edge);
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell: replay 0:00.00 / 0:06.00");
  for (int i = 0; i < 10; ++i) stand_in::fire();
  EXPECT_EQ(session_tick(), 10u);
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell: replay 0:00.20 / 0:06.00");

  key(' ');
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell: replay 0:00.20 / 0:06.00, paused");
  stand_in::fire();
  EXPECT_EQ(session_tick(), 10u) << "a paused replay takes no tick from its pending timer";
  special(key_right);
  special(key_right);
  special(key_left);
  EXPECT_EQ(session_tick(), 11u);
  EXPECT_EQ(digest_hex(particles_digest(particles)), digest_hex(at_11));
  session_input({input_kind::press, button_right, state_down, 5, 5});
  key('d');
  EXPECT_EQ(digest_hex(particles_digest(particles)), digest_hex(at_11))
      << "the world's keys and the mouse do not act on a replay";

  // Speeds: 8 ticks a timer at most, a timer every 8 intervals at least.
  key(' ');
  for (int i = 0; i < 5; ++i) special(key_up);
  EXPECT_EQ(session_speed_exponent(), 3);
  stand_in::fire();
  EXPECT_EQ(session_tick(), 19u);
  for (int i = 0; i < 9; ++i) special(key_down);
  EXPECT_EQ(session_speed_exponent(), -3);
  stand_in::fire();
  EXPECT_EQ(session_tick(), 20u);
  EXPECT_EQ(stand_in::timers.back().first, 160);

  special(key_end);
  EXPECT_EQ(session_tick(), log_ticks);
  special(key_home);
  EXPECT_EQ(session_tick(), 0u);
  EXPECT_EQ(digest_hex(particles_digest(particles)), digest_hex(at_0));
  special(key_end);
  for (int i = 0; i < 3; ++i) special(key_up);
  ASSERT_EQ(stand_in::digests.size(), 0u);
  stand_in::fire();  // past the end: the key after the last tick, the digest, live
  ASSERT_EQ(stand_in::digests.size(), 1u);
  EXPECT_EQ(stand_in::digests[0], digest_line(at_end));
  EXPECT_FALSE(session_replaying());
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell");
  const std::size_t before = particles.size();
  session_input({input_kind::press, button_right, state_down, 5, 5});
  EXPECT_EQ(particles.size(), before + 1) << "live, a right press makes a particle";
}

TEST_F(course, a_replay_taken_over_records_from_that_world) {
  temp_dir dir;
  const std::string path = dir.file("new.qwl");
  const std::uint64_t at_120 = straight(120);
  session_replay(log_);
  session_begin(edge);
  std::string problem;
  ASSERT_TRUE(session_record(path, problem)) << problem;
  EXPECT_FALSE(session_recording()) << "recording waits for the take-over";
  session_seek(120);
  key('\r');
  EXPECT_FALSE(session_replaying());
  EXPECT_TRUE(session_recording());
  for (int i = 0; i < 5; ++i) stand_in::fire();
  session_input({input_kind::press, button_right, state_down, 100, 100});
  stand_in::fire();
  std::string line;
  ASSERT_TRUE(session_end_recording(line)) << line;
  EXPECT_EQ(line, digest_line(particles_digest(particles)));

  log_reader recorded;
  ASSERT_TRUE(recorded.read_file(path)) << recorded.error();
  ASSERT_NE(recorded.start(), nullptr);
  EXPECT_EQ(recorded.header().width, 640) << "the window's own size from the take-over";
  EXPECT_EQ(recorded.ticks(), 6u);
  replay at_start(recorded);
  EXPECT_EQ(digest_hex(at_start.digest()), digest_hex(at_120));
  at_start.run();
  EXPECT_TRUE(at_start.matches_recording());
}

// Up doubles the pace and Down halves it, from the recorded pace at each
// replay's start: the ticks a timer takes and the interval it is armed at.
TEST_F(course, up_and_down_step_the_pace_by_powers_of_two) {
  const struct {
    int presses;  // of Up, or of Down if negative
    int exponent;
    std::size_t ticks_a_timer;
    int ms;
  } cases[] = {
      {0, 0, 1, 20},   {1, 1, 2, 20},   {2, 2, 4, 20},    {3, 3, 8, 20},    {4, 3, 8, 20},
      {-1, -1, 1, 40}, {-2, -2, 1, 80}, {-3, -3, 1, 160}, {-4, -3, 1, 160},
  };
  for (const auto& c : cases) {
    session_replay(log_);
    session_begin(edge);
    for (int i = 0; i < std::abs(c.presses); ++i) special(c.presses > 0 ? key_up : key_down);
    EXPECT_EQ(session_speed_exponent(), c.exponent) << c.presses;
    stand_in::fire();
    EXPECT_EQ(session_tick(), c.ticks_a_timer) << c.presses;
    ASSERT_FALSE(stand_in::timers.empty());
    EXPECT_EQ(stand_in::timers.back().first, c.ms) << c.presses;
  }
}

// With --record, a replay closed before it was taken over leaves no log and
// no temporary file, and says that nothing was recorded.
TEST_F(course, a_replay_never_taken_over_leaves_no_log_and_says_so) {
  temp_dir dir;
  const std::string path = dir.file("new.qwl");
  session_replay(log_);
  session_begin(edge);
  std::string problem;
  ASSERT_TRUE(session_record(path, problem)) << problem;
  for (int i = 0; i < 5; ++i) stand_in::fire();
  std::string line;
  EXPECT_TRUE(session_end_recording(line));
  EXPECT_EQ(line, "quarkwell: no session recorded: the replay was not taken over");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(part_file::temporary_path(path)));
}

// A video's replay beside the held session: the log's worlds tick by tick,
// and after it the session as it was, the replay at its tick past a resize,
// paused or playing, or the world live.
class aside : public course {
 protected:
  void SetUp() override {
    course::SetUp();
    ASSERT_TRUE(other_.parse(session_bytes(30))) << other_.error();
    replay player(other_);
    while (player.step()) want_.push_back(digest_hex(player.digest()));
    ASSERT_EQ(want_.size(), log_ticks);
  }
  static std::string now() { return digest_hex(particles_digest(particles)); }

  log_reader other_;
  std::vector<std::string> want_;  // the other log's world after each tick
};

TEST_F(aside, a_paused_replay_stays_at_its_tick_with_its_size_and_interval) {
  const std::uint64_t at_end = straight();
  session_replay(log_);
  session_begin(edge);
  key(' ');
  session_seek(150);
  const std::string before = now();
  session_hold();
  key(' ');
  EXPECT_TRUE(session_paused()) << "a held session drops its input";
  {
    replay_aside video(other_);
    EXPECT_EQ(video.ticks(), log_ticks);
    EXPECT_EQ(video.interval(), 30);
    // Stopped before the other log's resize.
    for (std::size_t t = 0; t < 50; ++t) {
      ASSERT_TRUE(video.forward());
      ASSERT_EQ(now(), want_[t]) << "tick " << t + 1;
    }
    EXPECT_EQ(replayed_width(), 800);
    EXPECT_EQ(delay, 30);
  }
  EXPECT_EQ(now(), before);
  EXPECT_EQ(replayed_width(), 500) << "the replay's size at tick 150";
  EXPECT_EQ(delay, 20);
  stand_in::timers.clear();
  session_release();
  EXPECT_TRUE(stand_in::timers.empty()) << "paused, no timer";
  EXPECT_TRUE(session_paused());
  EXPECT_EQ(session_tick(), 150u);

  key(' ');
  for (int i = 0; i < 3; ++i) special(key_up);
  for (int i = 0; i < 100 && session_replaying(); ++i) stand_in::fire();
  ASSERT_FALSE(session_replaying());
  EXPECT_EQ(stand_in::digests.back(), digest_line(at_end));
}

TEST_F(aside, a_playing_replay_and_the_live_world_take_no_tick_while_held) {
  const std::uint64_t at_end = straight();
  session_replay(log_);
  session_begin(edge);
  for (int i = 0; i < 5; ++i) stand_in::fire();
  ASSERT_EQ(session_tick(), 5u);
  session_hold();
  {
    replay_aside video(other_);
    for (std::size_t t = 0; t < log_ticks; ++t) {
      stand_in::fire();
      ASSERT_TRUE(video.forward());
      ASSERT_EQ(now(), want_[t]) << "tick " << t + 1;
    }
    EXPECT_FALSE(video.forward()) << "past the last tick";
    EXPECT_EQ(video.tick(), log_ticks);
  }
  stand_in::fire();
  EXPECT_EQ(session_tick(), 5u);
  EXPECT_FALSE(session_paused());
  session_release();
  ASSERT_EQ(stand_in::timers.size(), 1u) << "one chain of timers";
  stand_in::fire();
  EXPECT_EQ(session_tick(), 6u);
  for (int i = 0; i < 3; ++i) special(key_up);
  for (int i = 0; i < 100 && session_replaying(); ++i) stand_in::fire();
  ASSERT_FALSE(session_replaying());
  EXPECT_EQ(stand_in::digests.back(), digest_line(at_end));

  // Live: a right press does nothing while held, and the tick pending since
  // before the hold is stale once it is released.
  const std::string live = now();
  const std::size_t count = particles.size();
  session_hold();
  session_input({input_kind::press, button_right, state_down, 5, 5});
  { replay_aside video(other_); }
  EXPECT_EQ(now(), live);
  EXPECT_EQ(particles.size(), count);
  session_release();
  ASSERT_EQ(stand_in::timers.size(), 2u);
  EXPECT_EQ(stand_in::timers[1].first, 20);
  stand_in::fire();
  EXPECT_NE(now(), live) << "ticking again";
  EXPECT_EQ(stand_in::timers.size(), 1u) << "one chain of timers";
}
}  // namespace

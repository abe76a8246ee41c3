// Sessions recorded as an edge records them, through the session,
// and replayed: random input of every kind, window sizes changing between
// ticks, and a recording killed part way.
#include "record/replay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "input/codes.h"
#include "physics/digest.h"
#include "record/log_writer.h"
#include "record/messages.h"
#include "record/session.h"
#include "record/session_files.h"
#include "record/stand_in_edge.h"
#include "temp_dir.h"
#include "world/tick.h"
#include "world_fixture.h"

namespace {
// Right presses beyond this many particles are left out, to keep each
// session quick.
constexpr std::size_t max_particles = 40;

// A tick as the live program runs it: its timer fires.
void recorded_tick() { stand_in::fire(); }
// An input event as the edge hands it on.
void take_input(const input_event& e) { session_input(e); }

class session : public world {
 protected:
  void SetUp() override { begin(); }
  // The world as the program starts it, the window at its first size, a
  // live session on it.
  void begin(int interval = 20, const char* version = "test") {
    world::SetUp();
    stand_in::clear();
    stand_in::w = fake_host::w;
    stand_in::h = fake_host::h;
    session_program_version(version);
    start_world();
    delay = interval;
    session_live(record_from::program_start);
    session_begin(stand_in::edge);
  }
  void TearDown() override {
    session_discard_recording();
    world::TearDown();
  }
  // Records the session from now on to `path_`; ends it with its digest.
  void record() {
    std::string problem;
    ASSERT_TRUE(session_record(path_, problem)) << problem;
  }
  std::uint64_t end() {
    std::string line;
    EXPECT_TRUE(session_end_recording(line)) << line;
    return particles_digest(particles);
  }

  // The host a replay runs under: the log's sizes, the fake timer.
  static void replay_host() {
    host = host_api{replayed_width, replayed_height, fake_host::arm, fake_host::idle};
  }

  session_log::header header() const {
    session_log::header h;
    h.program_version = "test";
    h.delay = delay;
    h.width = fake_host::w;
    h.height = fake_host::h;
    return h;
  }

  // One random step through the recording path, as an edge would take it; returns whether it was an
  // input event. Window sizes change only now and then, as a user resizing the window would.
  bool random_step(std::mt19937& rng) {
    const auto pick = [&](std::uint32_t n) { return static_cast<int>(rng() % n); };
    const int x = pick(1000) - 100, y = pick(1000) - 100;
    switch (pick(12)) {
      case 0: {
        static const char keys[] = "vgmcwfeadrz bVD\x7f\xff";
        take_input(
            {input_kind::key, static_cast<unsigned char>(keys[pick(sizeof keys - 1)]), 0, x, y});
        return true;
      }
      case 1:
      case 2:
        take_input({input_kind::special, key_left + pick(4) + (pick(8) == 0 ? 10 : 0), 0, x, y});
        return true;
      case 3: {
        const int button = pick(4);
        if (button == button_right && particles.size() >= max_particles) return false;
        take_input({input_kind::press, button, pick(2), x, y});
        return true;
      }
      case 4:
      case 5: take_input({input_kind::motion, 0, 0, x, y}); return true;
      case 6:
        if (pick(4) == 0) {
          stand_in::w = pick(3) == 0 ? 0 : 300 + pick(900);
          stand_in::h = 300 + pick(900);
        }
        return false;
      default: recorded_tick(); return false;
    }
  }

  temp_dir dir_;
  const std::string path_ = dir_.file("session.qwl");
};

// The same events and ticks give the same world: a session recorded from
// random input replays to the digest it ended with, with its counts, and
// the replay asks the host for no timer the recording did not.
TEST_F(session, random_sessions_replay_to_the_recorded_digest) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    begin();
    std::mt19937 rng(seed);
    record();
    std::size_t events = 0, ticks = 0;
    const int steps = 400 + static_cast<int>(rng() % 800);
    for (int i = 0; i < steps; ++i) {
      const std::size_t before = session_ticks();
      events += random_step(rng) ? 1 : 0;
      ticks += session_ticks() - before;
    }
    const std::uint64_t live = end();

    // Another window size and stray state before the replay: it must start
    // from the program's start and take its sizes from the log alone.
    fake_host::w = 123;
    fake_host::h = 456;
    cursor_vel = 1;
    fake_host::armed.clear();
    log_reader log;
    ASSERT_TRUE(log.read_file(path_)) << log.error();
    EXPECT_EQ(log.warning(), "");
    replay_host();
    replay player(log);
    player.run();
    EXPECT_EQ(player.digest(), live) << "seed " << seed;
    EXPECT_TRUE(player.matches_recording()) << "seed " << seed;
    EXPECT_EQ(player.events(), events) << "seed " << seed;
    EXPECT_EQ(player.ticks(), ticks) << "seed " << seed;
    EXPECT_EQ(log.events(), events) << "seed " << seed;
    EXPECT_EQ(fake_host::armed, std::vector<int>(ticks, 20)) << "seed " << seed;
  }
}

// The pace is the recorded one: the replay arms the timer with the log's
// interval, and steps one tick at a time.
TEST_F(session, a_replay_steps_tick_by_tick_at_the_recorded_interval) {
  begin(35);
  record();
  take_input({input_kind::motion, 0, 0, 600, 200});
  recorded_tick();
  recorded_tick();
  take_input({input_kind::press, button_right, state_down, 400, 400});
  end();
  delay = 20;

  log_reader log;
  ASSERT_TRUE(log.read_file(path_)) << log.error();
  fake_host::armed.clear();
  replay_host();
  replay player(log);
  EXPECT_EQ(delay, 35);
  EXPECT_TRUE(player.step());
  EXPECT_EQ(player.events(), 1u);
  EXPECT_DOUBLE_EQ(cur_cursor_x, 600);
  EXPECT_TRUE(player.step());
  EXPECT_EQ(particles.size(), 1u);
  EXPECT_FALSE(player.step()) << "the log has ended";
  EXPECT_EQ(particles.size(), 2u) << "the press after the last tick is applied";
  EXPECT_FALSE(player.step());
  EXPECT_EQ(fake_host::armed, (std::vector<int>{35, 35}));
  EXPECT_TRUE(player.matches_recording());
}

// A press maps its pixel with the window's size of that moment, which may
// have changed since the last tick: the log keeps it.
TEST_F(session, a_press_after_a_resize_lands_where_it_did) {
  record();
  recorded_tick();
  stand_in::w = 400;
  take_input({input_kind::press, button_right, state_down, 200, 400});
  const particle made = *cur_particle;
  end();

  fake_host::w = 800;
  log_reader log;
  ASSERT_TRUE(log.read_file(path_)) << log.error();
  replay_host();
  replay(log).run();
  EXPECT_DOUBLE_EQ(cur_particle->x, made.x);
  EXPECT_DOUBLE_EQ(cur_particle->x, 0) << "pixel 200 of 400 is the centre";
}

// A killed recording leaves its temporary file, flushed at every tick: it
// replays to the world right after the last tick, with a warning.
TEST_F(session, a_killed_recording_replays_up_to_its_last_tick) {
  std::mt19937 rng(77);
  record();
  for (int i = 0; i < 600; ++i) random_step(rng);
  recorded_tick();
  const std::uint64_t at_last_tick = particles_digest(particles);
  take_input({input_kind::press, button_right, state_down, 100, 100});
  take_input({input_kind::special, key_up, 0, 0, 0});
  // Read as it is now, as if the program were killed.
  log_reader log;
  ASSERT_TRUE(log.read_file(log_writer::temporary_path(path_))) << log.error();
  EXPECT_NE(log.warning().find("without its end record"), std::string::npos) << log.warning();
  replay_host();
  replay player(log);
  player.run();
  EXPECT_EQ(player.digest(), at_last_tick);
  EXPECT_FALSE(player.matches_recording()) << "nothing to compare with";
}

// A session as an edge begins and ends it: the header has the version, the
// timer interval and the initial size; the log stops at the end and closes
// with the world's digest. A replay of it that ends elsewhere (here, the
// world changed after the end) gets the warning with the recorded digest.
TEST_F(session, a_begun_and_ended_session_replays_and_warns_only_on_another_digest) {
  begin(35, "v9");
  record();
  take_input({input_kind::press, button_right, state_down, 200, 600});
  recorded_tick();
  std::string line;
  ASSERT_TRUE(session_end_recording(line)) << line;
  const std::uint64_t digest = particles_digest(particles);
  EXPECT_EQ(line, digest_line(digest));
  take_input({input_kind::key, 'd', 0, 0, 0});  // after the end: not logged

  log_reader log;
  ASSERT_TRUE(log.read_file(path_)) << log.error();
  EXPECT_EQ(log.header().program_version, "v9");
  EXPECT_EQ(log.header().delay, 35);
  EXPECT_EQ(log.header().width, stand_in::w);
  EXPECT_EQ(log.header().height, stand_in::h);
  EXPECT_EQ(log.events(), 1u);
  replay player(log);
  player.run();
  EXPECT_EQ(replay_end_warning(player.digest(), log.end_digest()), "");
  spawn_particle(0.5, 0.5);
  EXPECT_EQ(replay_end_warning(player.digest(), log.end_digest()),
            "quarkwell: warning: the recording ended at " + digest_line(digest));
}
}  // namespace

namespace {
std::string contents(std::FILE* f) {
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
  return s;
}

// The headless replay prints the digest, the events and the ticks; a replay
// that does not end where the recording did is not a success.
TEST_F(session, headless_prints_digest_and_counts_and_fails_on_another_digest) {
  for (bool same : {true, false}) {
    begin();
    log_writer out;
    ASSERT_TRUE(out.open(path_, header()));
    for (const session_log::record& r :
         {session_log::record{session_log::kind::press, button_right, state_down, 200, 600, 0},
          session_log::record{session_log::kind::press, button_right, state_up, 200, 600, 0},
          session_log::record{session_log::kind::tick},
          session_log::record{session_log::kind::key, 'r', 0, 0, 0, 0}}) {
      out.write(r);
      if (r.what == session_log::kind::tick)
        recorded_tick();
      else
        take_input(session_log::record_event(r));
    }
    const std::uint64_t live = particles_digest(particles);
    ASSERT_TRUE(out.finish(same ? live : live + 1));

    log_reader log;
    ASSERT_TRUE(log.read_file(path_)) << log.error();
    std::FILE* printed = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    ASSERT_TRUE(printed && errors);
    EXPECT_EQ(replay_headless(log, printed, errors), same ? 0 : 1);
    EXPECT_EQ(contents(printed), digest_line(live) + "\nevents 3\nticks 1\n");
    EXPECT_EQ(contents(errors), same ? ""
                                     : "quarkwell: the replay ends at " + digest_line(live) +
                                           ", the recording by quarkwell test at " +
                                           digest_line(live + 1) + "\n");
    std::fclose(printed);
    std::fclose(errors);
  }
}

// The host a replay runs under answers the replayed size and arms no tick;
// frames are asked of whom its runner names, or (the scoped one) of the
// host before, and the scoped one puts every function back as it was.
using replay_host_seam = world;
TEST_F(replay_host_seam, answers_the_replayed_size_arms_no_tick_and_the_scoped_one_puts_it_back) {
  const host_api before = host;
  const auto expect_replayed = [](void (*frames)(bool)) {
    EXPECT_EQ(host.draw_width, &replayed_width);
    EXPECT_EQ(host.draw_height, &replayed_height);
    EXPECT_EQ(host.arm_tick, &no_timer);
    EXPECT_EQ(host.idle_frames, frames);
  };
  struct scoped_case {
    void (*frames)(bool);  // given to replayed_host
    void (*asked)(bool);   // what frames are asked of meanwhile
  };
  for (const scoped_case& c :
       {scoped_case{no_frames, no_frames}, scoped_case{nullptr, fake_host::idle}}) {
    {
      const replayed_host aside(c.frames);
      expect_replayed(c.asked);
      // Set for good inside the scope, and still put back at its end.
      use_replayed_host(no_frames);
      expect_replayed(no_frames);
    }
    EXPECT_EQ(host.draw_width, before.draw_width);
    EXPECT_EQ(host.draw_height, before.draw_height);
    EXPECT_EQ(host.arm_tick, before.arm_tick);
    EXPECT_EQ(host.idle_frames, before.idle_frames);
  }
}

TEST(digest_line, is_sixteen_hex_digits) {
  EXPECT_EQ(digest_line(0), "digest 0000000000000000");
  EXPECT_EQ(digest_line(0xfedcba9876543210ull), "digest fedcba9876543210");
}
}  // namespace

// Time in a live session, driven as an edge drives it: looking back, going
// on, taking over, undo and redo, the input before and after in a replay,
// and saving. Whatever was done, the world is the one the session's own log
// replays to, cut at that moment, and the recording's file replays to the
// digest printed at its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "input/codes.h"
#include "physics/digest.h"
#include "record/kept_sessions.h"
#include "record/log_reader.h"
#include "record/replay.h"
#include "record/session.h"
#include "record/session_files.h"
#include "record/session_log.h"
#include "record/stand_in_edge.h"
#include "record/timeline.h"
#include "temp_dir.h"
#include "world/spawn.h"
#include "world/state.h"
#include "world_fixture.h"

namespace {
std::string now() { return digest_hex(particles_digest(particles)); }

// The digest the log `bytes` replays to after tick `at`, with none of the
// events after it, or to its end; the world is put back after.
std::string replayed(const std::string& bytes, std::optional<std::size_t> at = std::nullopt) {
  const saved_world was = save_world();
  log_reader log;
  EXPECT_TRUE(log.parse(bytes)) << log.error();
  std::string d;
  {
    const replayed_host sizes(no_frames);
    replay player(log);
    while ((!at || player.ticks() < *at) && player.step()) {
    }
    d = digest_hex(player.digest());
  }
  open_world(was);
  return d;
}

class live : public world {
 protected:
  void SetUp() override {
    world::SetUp();
    stand_in::clear();
    session_program_version("test");
    start_world();
    session_live(record_from::program_start);
    session_begin(stand_in::edge);
  }
  void TearDown() override {
    session_discard_recording();
    world::TearDown();
  }
  static void key(int k) { session_input({input_kind::key, k, 0, 1, 1}); }
  static void special(int k) { session_input({input_kind::special, k, 0, 1, 1}); }
  static void press(int button, int x, int y) {
    session_input({input_kind::press, button, state_down, x, y});
    session_input({input_kind::press, button, state_up, x, y});
  }
  static void ticks(int n) {
    for (int i = 0; i < n; ++i) stand_in::fire();
  }
  // A few seconds of building: particles made, charged, moved by the
  // pointer, one deleted.
  static void build() {
    for (int i = 0; i < 4; ++i) {
      press(button_right, 150 + 120 * i, 300 + 40 * i);
      key('c');
      special(i % 2 ? key_up : key_down);
      session_input({input_kind::motion, 0, 0, 400, 100 + 50 * i});
      ticks(45);
    }
    key('d');
    ticks(30);
  }
  // The world is what the session's log replays to.
  static void expect_the_log_s_world(const char* what) {
    EXPECT_EQ(now(), replayed(session_log_bytes())) << what;
  }
};

TEST_F(live, every_move_in_time_gives_the_world_of_the_log_cut_there) {
  build();
  const std::size_t end = session_ticks();
  const std::string at_end = now();
  expect_the_log_s_world("live");

  // Backspace: a paused replay of itself at its latest tick; Escape: live
  // there again, nothing dropped.
  key(key_backspace);
  EXPECT_TRUE(session_paused());
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell: replay 0:04.20 / 0:04.20, paused");
  special(key_home);
  EXPECT_EQ(now(), replayed(session_log_bytes(), 0));
  key(key_escape);
  EXPECT_FALSE(session_replaying());
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell");
  EXPECT_EQ(session_ticks(), end);
  EXPECT_EQ(now(), at_end);

  // Looked back, moved, and space at the end goes on live.
  key(key_backspace);
  special(key_left);
  special(key_left);
  EXPECT_EQ(now(), replayed(session_log_bytes(), end - 2));
  special(key_end);
  key(' ');
  EXPECT_FALSE(session_replaying()) << "space at the latest tick goes on live";
  ticks(5);
  expect_the_log_s_world("gone on live");

  // Return anywhere takes over: what followed is dropped.
  const std::string log_before = session_log_bytes();
  key(key_backspace);
  session_seek(100);
  key(key_return);
  EXPECT_FALSE(session_replaying());
  EXPECT_EQ(session_ticks(), 100u);
  EXPECT_EQ(now(), replayed(log_before, 100));
  ticks(3);
  expect_the_log_s_world("taken over");

  // Undo walks back input by input, redo gives it back; the world is the
  // log's at each step.
  press(button_right, 700, 700);
  key('m');
  special(key_up);
  ticks(10);
  const std::size_t made = particles.size();
  const std::string built = now();
  const std::string built_log = session_log_bytes();
  ASSERT_TRUE(session_undo());  // the Up
  ASSERT_TRUE(session_undo());  // the m
  expect_the_log_s_world("undone twice");
  key(key_ctrl_z);  // the right press
  EXPECT_EQ(particles.size(), made - 1);
  expect_the_log_s_world("undone three times");
  ticks(4);
  key(key_ctrl_y);
  key(key_ctrl_y);
  session_redo();
  EXPECT_EQ(now(), built) << "redone: the world as before the undos";
  EXPECT_EQ(session_log_bytes(), built_log);
  EXPECT_FALSE(session_redo()) << "nothing left to redo";

  // An input after an undo ends what can be redone.
  ASSERT_TRUE(session_undo());
  key('r');
  EXPECT_FALSE(session_redo());
  expect_the_log_s_world("undone, then input");
}

// A take-over is a step like an input: Ctrl+Z gives back what it dropped,
// live at the log's end, and Ctrl+Y takes over again at the same world.
TEST_F(live, a_take_over_is_undone_and_redone) {
  build();
  const std::string before = now();
  const std::string whole = session_log_bytes();
  const std::size_t end = session_ticks();
  key(key_backspace);
  session_seek(100);
  key(key_return);
  const std::string taken = now();
  EXPECT_EQ(session_ticks(), 100u);
  ticks(7);  // live a while after it, with no input

  key(key_ctrl_z);
  EXPECT_FALSE(session_replaying());
  EXPECT_EQ(now(), before) << "the world as before the take-over";
  EXPECT_EQ(session_log_bytes(), whole) << "the dropped records are back, the ticks since gone";
  ticks(2);
  expect_the_log_s_world("undone take-over, gone on");

  key(key_ctrl_y);
  EXPECT_EQ(session_ticks(), 100u);
  EXPECT_EQ(now(), taken) << "taken over again at the same world";
  expect_the_log_s_world("redone take-over");

  // An input after the take-over is undone first, then the take-over.
  key('r');
  ticks(3);
  key(key_ctrl_z);
  EXPECT_EQ(now(), taken);
  key(key_ctrl_z);
  EXPECT_EQ(session_ticks(), end + 2) << "given back with the ticks it had when taken over again";
  expect_the_log_s_world("undone input and take-over");
  // Then the inputs before it, down to none: the title says so.
  while (session_undo()) {
  }
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell: nothing to undo");
  ticks(1);
  key(key_ctrl_y);
  stand_in::clear();
  key('r');
  key(key_ctrl_y);
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell: nothing to redo");
}

// Another world (a ready-made one, New) starts a new live session; a name
// that is none changes nothing, not even a replay looked back in.
TEST_F(live, another_world_starts_a_new_session_and_a_wrong_name_changes_nothing) {
  build();
  key(key_backspace);
  session_seek(100);
  const std::string looked_at = now();
  // Told of the new session once its name is read, while the old one
  // stands as it was.
  static int told = 0;
  static bool told_while_looking_back = false;
  const auto replacing = [] {
    ++told;
    told_while_looking_back = session_paused();
  };
  std::string problem;
  EXPECT_FALSE(session_open_scene("nothing:12", problem, replacing));
  EXPECT_EQ(told, 0);
  EXPECT_EQ(problem.rfind("quarkwell: ", 0), 0u) << problem;
  EXPECT_TRUE(session_paused()) << "still looking back";
  EXPECT_EQ(session_tick(), 100u);
  EXPECT_EQ(now(), looked_at);

  ASSERT_TRUE(session_open_scene("gas:40", problem, replacing)) << problem;
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(told_while_looking_back);
  EXPECT_FALSE(session_replaying());
  EXPECT_EQ(particles.size(), 40u);
  EXPECT_EQ(session_ticks(), 0u) << "a new timeline";
  ticks(5);
  expect_the_log_s_world("the gas, live");
  EXPECT_FALSE(session_undo()) << "nothing of the session before to undo";

  session_new_world();
  EXPECT_EQ(session_ticks(), 0u);
  start_world();
  const std::string program_start = now();
  session_new_world();
  EXPECT_EQ(now(), program_start);
}

TEST_F(live, in_a_replay_ctrl_z_and_ctrl_y_go_to_the_input_before_and_after) {
  ticks(10);
  key('c');  // the first input, after tick 10
  ticks(10);
  press(button_right, 100, 100);  // after tick 20
  ticks(10);
  const std::string whole = session_log_bytes();
  key(key_backspace);
  key(key_ctrl_z);
  EXPECT_EQ(session_tick(), 20u) << "just before the press";
  EXPECT_EQ(now(), replayed(whole, 20));
  key(key_ctrl_z);
  EXPECT_EQ(session_tick(), 10u);
  key(key_ctrl_z);
  EXPECT_EQ(session_tick(), 10u) << "nothing before the first input";
  key(key_ctrl_y);
  EXPECT_EQ(session_tick(), 20u);
  EXPECT_TRUE(session_paused());
  // The speed shows when it is not 1x, and Up once plays two ticks a timer.
  special(key_home);
  key(' ');
  special(key_up);
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell: replay 0:00.00 / 0:00.60, 2x");
  stand_in::fire();
  EXPECT_EQ(session_tick(), 2u);
  special(key_down);
  special(key_down);
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell: replay 0:00.04 / 0:00.60, 1/2x");
}

// Playing into the end goes live and keeps the timeline: Backspace looks
// back over all of it, the replayed log and what followed live.
TEST_F(live, a_replay_s_end_goes_live_with_its_timeline) {
  build();
  log_reader opened;
  ASSERT_TRUE(opened.parse(session_log_bytes()));
  const std::size_t logged = opened.ticks();
  start_world();
  session_replay(opened);
  session_begin(stand_in::edge);
  for (int i = 0; i < 3; ++i) special(key_up);
  for (int i = 0; i < 100 && session_replaying(); ++i) stand_in::fire();
  ASSERT_FALSE(session_replaying());
  EXPECT_EQ(stand_in::digests.size(), 1u) << "an opened log shows its digest at its end";
  ticks(20);
  key(key_backspace);
  EXPECT_EQ(session_ticks(), logged + 20);
  special(key_home);
  special(key_end);
  key(' ');
  EXPECT_FALSE(session_replaying());
  EXPECT_EQ(stand_in::digests.size(), 1u) << "the digest only once";
  expect_the_log_s_world("the replay, then live");
}

// A session kept elsewhere and read back goes on from its end: the world as
// it was at its last tick, paused, with undo and looking back over all of
// it; played on, it is live. A log whose end disagrees gets the warning.
TEST_F(live, a_session_goes_on_from_its_saved_log_with_its_timeline) {
  build();
  const std::size_t made = particles.size();
  const std::string at_end = now();
  const std::string saved = session_log_bytes();
  const std::size_t logged = session_ticks();
  start_world();
  session_live(record_from::program_start);
  ticks(5);

  log_reader log;
  ASSERT_TRUE(log.parse(saved)) << log.error();
  const std::size_t before = session_changes();
  session_go_on(log);
  EXPECT_GT(session_changes(), before) << "a new session is a change";
  EXPECT_TRUE(session_paused());
  EXPECT_EQ(session_tick(), logged);
  EXPECT_EQ(now(), at_end) << "the world at its last tick, its last events too";
  EXPECT_TRUE(stand_in::said.empty()) << stand_in::said.front();
  EXPECT_TRUE(stand_in::digests.empty()) << "not an opened log: no digest line";

  // Paused, nothing changes; space at the end goes on live there.
  const std::size_t still = session_changes();
  ticks(3);
  EXPECT_EQ(session_changes(), still);
  key(' ');
  ASSERT_FALSE(session_replaying());
  EXPECT_EQ(session_ticks(), logged) << "nothing dropped";
  ticks(4);
  EXPECT_GT(session_changes(), still) << "live ticks are changes";
  expect_the_log_s_world("gone on");

  // Undo reaches into the restored log: the last input was the d.
  ASSERT_TRUE(session_undo());
  EXPECT_EQ(particles.size(), made + 1) << "the deleted particle is back";
  expect_the_log_s_world("undone");
  key(key_backspace);
  special(key_home);
  EXPECT_EQ(now(), replayed(saved, 0)) << "looking back to the session's start";

  // The same log with another end digest: the world is the log's, and the
  // line says where the recording ended.
  std::string altered = saved;
  altered[altered.size() - 1] ^= 1;
  ASSERT_TRUE(log.parse(altered)) << log.error();
  session_go_on(log);
  EXPECT_EQ(now(), at_end);
  ASSERT_EQ(stand_in::said.size(), 1u);
  EXPECT_EQ(stand_in::said[0].rfind("quarkwell: warning: the recording ended at digest ", 0), 0u)
      << stand_in::said[0];
}

// The recording's file always holds the session as it stands: cut back by
// a take-over and an undo, given back by a redo, it replays to the digest
// printed at its end.
TEST_F(live, the_recording_follows_take_overs_undos_and_redos) {
  temp_dir dir;
  const std::string path = dir.file("s.qwl");
  std::string problem;
  ASSERT_TRUE(session_record(path, problem)) << problem;
  build();
  key(key_backspace);
  session_seek(60);
  key(key_return);
  for (int i = 0; i < 3; ++i) {
    press(button_right, 200 + 100 * i, 200);
    ticks(7);
  }
  session_undo();
  ticks(5);
  session_undo();
  session_redo();
  ticks(5);
  log_reader part;
  ASSERT_TRUE(part.read_file(path + ".part")) << part.error();
  EXPECT_EQ(part.bytes() + std::string(1, 'e'),
            session_log_bytes().substr(0, part.bytes().size() + 1))
      << "the file is the session's log so far";
  std::string line;
  ASSERT_TRUE(session_end_recording(line)) << line;
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  log_reader written;
  ASSERT_TRUE(written.read_file(path)) << written.error();
  EXPECT_EQ(written.ticks(), 60u + 7u + 7u + 5u + 5u)
      << "the third press undone, the second redone";
  EXPECT_EQ(line, "digest " + replayed(written.bytes()));
  EXPECT_EQ(line, "digest " + now());
}

// Ctrl+S keeps the session in the data folder, by date and time, with the
// digest of its world; a folder that cannot be made gives one line and the
// session goes on.
TEST_F(live, ctrl_s_saves_the_session_or_says_why_not) {
  temp_dir dir;
  const char* was = std::getenv("XDG_DATA_HOME");
  const std::string saved_env = was != nullptr ? was : "";
  setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
  build();
  key(key_backspace);
  session_seek(30);  // the session saved is all of it, wherever one looks
  key(key_ctrl_s);
  ASSERT_EQ(stand_in::said.size(), 1u);
  const std::string said = stand_in::said[0];
  const std::string prefix = "quarkwell: saved the session to " + dir.file("data/quarkwell/");
  ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
  const std::string name = said.substr(prefix.size());
  EXPECT_EQ(name.size(), std::string("2026-12-16_21-40-05.qwl").size()) << name;
  EXPECT_NE(stand_in::titles.back().find(", saved " + name), std::string::npos)
      << stand_in::titles.back();
  log_reader log;
  ASSERT_TRUE(log.read_file(said.substr(said.find('/')))) << log.error();
  key(key_escape);
  ASSERT_TRUE(log.end_digest());
  EXPECT_EQ(digest_hex(*log.end_digest()), now());
  EXPECT_EQ(replayed(log.bytes()), now());
  // The note goes with its timer.
  const auto note = std::find_if(stand_in::timers.begin(), stand_in::timers.end(),
                                 [](const auto& t) { return !session_timer_ticks(t.second); });
  ASSERT_NE(note, stand_in::timers.end());
  session_timer(note->second);
  EXPECT_EQ(stand_in::titles.back(), "Quarkwell");

  // A file where the folder should be.
  setenv("XDG_DATA_HOME", dir.file("data/quarkwell/" + name).c_str(), 1);
  key(key_ctrl_s);
  ASSERT_EQ(stand_in::said.size(), 2u);
  EXPECT_EQ(stand_in::said[1].rfind("quarkwell: the session was not saved: ", 0), 0u)
      << stand_in::said[1];
  EXPECT_EQ(stand_in::titles.back().rfind("Quarkwell: not saved: ", 0), 0u);
  const std::size_t before = session_ticks();
  ticks(3);
  EXPECT_EQ(session_ticks(), before + 3) << "the session goes on";
  if (was != nullptr)
    setenv("XDG_DATA_HOME", saved_env.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// A seek forward over ground already played opens the checkpoint nearest
// before it instead of replaying every tick from the present one.
TEST_F(live, a_seek_forward_over_ground_played_opens_a_checkpoint) {
  ticks(300);
  log_reader log;
  ASSERT_TRUE(log.parse(session_log_bytes()));
  fake_host::armed.clear();
  host = host_api{replayed_width, replayed_height, fake_host::arm, no_frames};
  timeline line(log);
  line.seek(300);
  const std::size_t first = fake_host::armed.size();
  EXPECT_EQ(first, 300u) << "the first time every tick is played";
  line.seek(0);
  fake_host::armed.clear();
  line.seek(290);
  EXPECT_EQ(fake_host::armed.size(), 290u % timeline::first_interval)
      << "from the world kept at tick 288";
  line.seek_to(log.records_end());
  EXPECT_EQ(fake_host::armed.size(), 290u % timeline::first_interval + 10);
}

// An undo opens the world kept just before the input it takes back: not a
// tick is replayed, where the interval's world would replay 14.
TEST_F(live, an_undo_opens_the_checkpoint_before_its_input) {
  ticks(110);
  log_reader log;
  ASSERT_TRUE(log.parse(session_log_bytes()));
  host = host_api{replayed_width, replayed_height, fake_host::arm, no_frames};
  timeline line(log);
  line.to_end();
  line.checkpoint_before_input();
  const std::size_t input = line.log_end();
  log.append(session_log::event_record({input_kind::key, 'c', 0, 1, 1}));
  line.to_end();
  for (int i = 0; i < 10; ++i) {
    log.append(session_log::record{session_log::kind::tick, 0, 0, 0, 0, 0});
    line.forward();
  }
  fake_host::armed.clear();
  line.seek_to(input);
  EXPECT_EQ(fake_host::armed.size(), 0u);
  EXPECT_EQ(line.tick(), 110u);
}
}  // namespace

// The kept session: nothing before the first input, then the session as it
// stands (cut back by an undo), finished at its end with the digest of its
// world, listed with its length and particles.
TEST_F(live, the_kept_session_holds_the_session_as_it_stands) {
  temp_dir dir;
  const std::string folder = dir.file("sessions");
  std::filesystem::create_directories(folder);
  session_keep(folder);
  ticks(5);
  EXPECT_TRUE(list_kept_sessions(folder, false).empty()) << "no input, nothing kept";
  build();
  key(key_ctrl_z);
  ticks(3);
  std::vector<kept_session> listed = list_kept_sessions(folder, true);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0].finished);
  EXPECT_EQ(listed[0].ticks, session_ticks() - 3) << "written whole at the undo";

  const std::string line = session_end_keeping();
  listed = list_kept_sessions(folder, true);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].finished);
  EXPECT_EQ(line, "quarkwell: the session is kept in " + listed[0].path + ", digest " + now() +
                      "; go on with: quarkwell --last");
  EXPECT_EQ(listed[0].ticks, session_ticks());
  EXPECT_EQ(listed[0].particles, particles.size());
  log_reader log;
  ASSERT_TRUE(log.read_file(listed[0].path)) << log.error();
  EXPECT_EQ(replayed(log.bytes()), now());
  session_keep({});
}

// The newest kept sessions stay within the bound's count and bytes; a
// session whose program still runs stays whatever its age.
TEST(kept_sessions, the_oldest_go_first) {
  temp_dir dir;
  const std::string running = kept_session_path(dir.file(""), 1000);
  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) {
    names.push_back(dir.file("2026-01-0" + std::to_string(i + 1) + "_00-00-00_1.qwl"));
    std::FILE* f = std::fopen(names.back().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(std::string(1000, 'x').c_str(), f);
    std::fclose(f);
    const std::time_t t = 1'700'000'000 + i * 100;
    const timespec times[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, names.back().c_str(), times, 0);
  }
  // This program's own session, still going, older than all.
  std::FILE* f = std::fopen((running + ".part").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const timespec old[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
  utimensat(AT_FDCWD, (running + ".part").c_str(), old, 0);

  struct {
    kept_sessions_bound bound;
    std::size_t left;  // of the five, the newest
  } cases[] = {{{10, 1u << 20}, 5}, {{4, 1u << 20}, 4}, {{10, 2500}, 2}, {{0, 0}, 0}};
  for (const auto& c : cases) {
    prune_kept_sessions(dir.file(""), "", c.bound);
    std::size_t left = 0;
    for (const std::string& n : names) left += std::filesystem::exists(n);
    EXPECT_EQ(left, c.left) << c.bound.count << " sessions, " << c.bound.bytes << " bytes";
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(std::filesystem::exists(names[i]), i >= names.size() - c.left) << names[i];
    EXPECT_TRUE(std::filesystem::exists(running + ".part")) << "a running program's session";
  }
}

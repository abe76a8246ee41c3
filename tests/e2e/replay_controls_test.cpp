// Time in the user's hands, in the real windows: the keys move a replay of a
// log the program recorded through real X input, its title says where it
// is, a replay taken over records a new log from that world, and every
// ready-made world, and a log's tick, opens live and records a log that
// replays to the digest printed at the end.
#include <algorithm>
#include <sstream>

#include "quarkwell_fixture.h"
#include "session_runs.h"
#include "temp_dir.h"

namespace {
// 240 ticks of 20 ms, recorded by the program under Xvfb.
const std::string recorded_log = QUARKWELL_SESSION_LOG;
const std::string recorded_digest = "79ff79685e2a345b";
const std::string replay_title = "Quarkwell: replay ";

class replay_keys : public quarkwell_test {
 protected:
  replay_keys() {
    args_ = {"--replay", recorded_log};
    stderr_path_ = dir_.file("replay.err");
  }
  temp_dir dir_;
};

TEST_F(replay_keys, move_a_replay_and_its_end_is_the_recorded_digest) {
  press(XK_space);
  ASSERT_TRUE(ends_paused());
  press(XK_Home);
  EXPECT_TRUE(title_becomes(replay_title + "0:00.00 / 0:04.80, paused"));
  press(XK_Right, 3);
  press(XK_Left);
  EXPECT_TRUE(title_becomes(replay_title + "0:00.04 / 0:04.80, paused"));
  press(XK_Up, 2);
  press(XK_Down);
  EXPECT_TRUE(title_becomes(replay_title + "0:00.04 / 0:04.80, 2x, paused"));
  EXPECT_EQ(digest_in(text_of(stderr_path_)), "") << "no digest before the end";
  press(XK_space);
  press(XK_End);
  ASSERT_TRUE(title_becomes("Quarkwell")) << "played into its end, the world is live";
  EXPECT_EQ(digest_in(text_of(stderr_path_)), recorded_digest) << text_of(stderr_path_);
  // The timeline stays: the log and what followed live.
  press(XK_BackSpace);
  ASSERT_TRUE(ends_paused());
  EXPECT_EQ(x_.title(draw_).rfind(replay_title, 0), 0u) << x_.title(draw_);
  press(XK_Escape);
  EXPECT_TRUE(title_becomes("Quarkwell"));
}

class taken_over : public replay_keys {
 protected:
  taken_over() { args_ = {"--replay", recorded_log, "--record", new_log_}; }
  const std::string new_log_ = dir_.file("new.qwl");
};

TEST_F(taken_over, a_replay_taken_over_records_a_log_from_that_world) {
  press(XK_space);
  ASSERT_TRUE(ends_paused());
  press(XK_Home);
  press(XK_Right, 5);
  ASSERT_TRUE(title_becomes(replay_title + "0:00.10 / 0:04.80, paused"));
  press(XK_Return);
  ASSERT_TRUE(title_becomes("Quarkwell"));
  const std::size_t before = wait_discs([](const auto&) { return true; }).size();
  point_at(200, 150);
  x_.click(xharness::button_right);
  EXPECT_EQ(wait_discs([&](const auto& d) { return d.size() == before + 1; }).size(), before + 1)
      << "live after the take-over: a right press makes a particle";
  x_.close(bar_);
  ASSERT_EQ(app_.wait_exit(seconds(10)), 0);
  const std::string printed = digest_in(text_of(stderr_path_));
  ASSERT_NE(printed, "") << text_of(stderr_path_);

  const run_result replayed = run_headless({"--replay", new_log_, "--headless"});
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_EQ(digest_in(replayed.out), printed);
  const run_result start = run_headless({"--replay", new_log_, "--headless", "--at", "0"});
  const run_result there = run_headless({"--replay", recorded_log, "--headless", "--at", "5"});
  EXPECT_EQ(digest_in(start.out), digest_in(there.out)) << "the new log starts at tick 5";
  EXPECT_NE(digest_in(start.out), "");
}

// Opened live, recorded and closed at once: the log replays to the digest
// printed, and starts from the world opened.
TEST(opened_worlds, every_scene_and_a_logs_tick_record_a_log_that_replays_to_the_digest) {
  xharness::x_session x;
  temp_dir dir;
  const run_result list = run_headless({"--scene", "list"});
  ASSERT_EQ(list.status, 0);
  std::vector<std::vector<std::string>> openings;
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);) {
    const std::string name = line.substr(0, line.find_first_of(" ["));
    openings.push_back({"--scene", name});
  }
  ASSERT_GE(openings.size(), 7u) << list.out;
  openings.push_back({"--scene", "gas:300"});
  openings.push_back({"--from", recorded_log, "--at", "100"});
  for (std::vector<std::string> args : openings) {
    const std::string shown = args[1];
    const std::string log = dir.file("opened.qwl"), err = dir.file("opened.err");
    args.insert(args.end(), {"--record", log});
    xharness::process p = x.launch(QUARKWELL_PATH, args, err);
    ASSERT_NE(x.wait_window("Quarkwell", patience), None) << shown;
    const Window bar = x.wait_window("Tardomere", patience);
    ASSERT_NE(bar, None) << shown;
    x.close(bar);
    ASSERT_EQ(p.wait_exit(seconds(20)), 0) << shown;
    const std::string printed = digest_in(text_of(err));
    ASSERT_NE(printed, "") << shown << ": " << text_of(err);
    const run_result replayed = run_headless({"--replay", log, "--headless"});
    EXPECT_EQ(replayed.status, 0) << shown;
    EXPECT_EQ(digest_in(replayed.out), printed) << shown;
    if (args[0] == "--from") {
      const run_result start = run_headless({"--replay", log, "--headless", "--at", "0"});
      const run_result there =
          run_headless({"--replay", recorded_log, "--headless", "--at", "100"});
      EXPECT_EQ(digest_in(start.out), digest_in(there.out)) << "the log of tick 100's world";
    }
  }
}
}  // namespace

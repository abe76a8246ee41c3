// A session recorded through real X input, ended by closing a window as a
// window manager does, replays to the digest the recording printed: headless
// as fast as it goes, and at any tick to what the log cut there replays to;
// in windows at the recorded pace, deaf to the mouse until the log has
// ended.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "quarkwell_fixture.h"
#include "session_runs.h"
#include "temp_dir.h"

namespace {

class recorded_session : public quarkwell_test {
 protected:
  recorded_session() {
    args_ = {"--record", log_};
    stderr_path_ = dir_.file("record.err");
  }

  temp_dir dir_;
  const std::string log_ = dir_.file("session.qwl");
};

TEST_F(recorded_session, replays_to_the_recorded_digest_headless_and_in_windows) {
  // Every kind of input: letters, arrows, the space bar, both buttons, and
  // the pointer's passive motion over the draw window.
  stop_gravity();
  point_at(200, 600);
  x_.click(xharness::button_right);
  point_at(600, 300);
  x_.click(xharness::button_right);
  for (int i = 0; i < 20; ++i) point_at(600 - 10 * i, 300 + 5 * i);
  type("c");
  press(XK_Up, 3);
  type("a");
  press(XK_Up, 2);
  point_at(380, 390);
  x_.click(xharness::button_left);
  type("v");
  press(XK_Right);
  press(XK_Down, 2);
  type(" m");
  press(XK_Up);
  ASSERT_EQ(wait_discs([](const auto& d) { return d.size() == 3; }).size(), 3u);

  x_.close(bar_);
  ASSERT_EQ(app_.wait_exit(seconds(10)), 0) << "closing a window ends the program with 0";
  const std::string recorded = digest_in(text_of(stderr_path_));
  ASSERT_NE(recorded, "") << "no digest line on stderr: " << text_of(stderr_path_);
  EXPECT_EQ(text_of(log_ + ".part"), "") << "the temporary file is renamed";

  const run_result headless = run_headless({"--replay", log_, "--headless"});
  EXPECT_EQ(headless.status, 0) << headless.out;
  EXPECT_EQ(digest_in(headless.out), recorded) << headless.out;
  EXPECT_EQ(headless.out, "digest " + recorded + "\nevents " + line_value(headless.out, "events") +
                              "\nticks " + line_value(headless.out, "ticks") + "\n");
  // The keys above are 20 presses, the clicks 3 presses and 3 releases;
  // the motion comes on top.
  EXPECT_GE(std::atoi(line_value(headless.out, "events").c_str()), 26);
  const int ticks = std::atoi(line_value(headless.out, "ticks").c_str());
  EXPECT_GT(ticks, 0);

  // At any tick, the digest the log cut after that tick replays to.
  for (const int at : {0, 1, ticks / 3, ticks - 1, ticks}) {
    const std::string cut = dir_.file("cut.qwl");
    temp_dir::write(cut, cut_after_tick(log_, static_cast<std::size_t>(at)));
    const run_result whole =
        run_headless({"--replay", log_, "--headless", "--at", std::to_string(at)});
    const run_result part = run_headless({"--replay", cut, "--headless"});
    EXPECT_EQ(whole.status, 0) << at;
    EXPECT_EQ(whole.out, part.out) << "at tick " << at;
    EXPECT_EQ(line_value(whole.out, "ticks"), std::to_string(at));
  }

  // In windows: right presses while the log plays are not taken; the log
  // ends at the recorded digest, and then a right press makes a particle.
  const std::string replay_err = dir_.file("replay.err");
  xharness::process replaying = x_.launch(QUARKWELL_PATH, {"--replay", log_}, replay_err);
  const Window draw = x_.wait_window_prefix("Quarkwell: replay ", patience);
  ASSERT_NE(draw, None);
  x_.move_pointer(draw, 100, 100);
  x_.click(xharness::button_right);
  ASSERT_TRUE(
      xharness::wait_until([&] { return digest_in(text_of(replay_err)) != ""; }, seconds(30)))
      << "the replay did not reach the end of the log: " << text_of(replay_err);
  EXPECT_EQ(digest_in(text_of(replay_err)), recorded) << text_of(replay_err);
  const auto discs_now = [&] {
    return scene_reader::find_discs(x_.capture(draw).value_or(xharness::image{})).size();
  };
  // The digest comes before the frame of the log's end, whose three discs
  // the recording showed; a short session makes most of them after its last
  // tick.
  ASSERT_TRUE(xharness::wait_until([&] { return discs_now() == 3; }, patience))
      << "the log's end shows its three particles";
  x_.move_pointer(draw, 700, 100);
  x_.click(xharness::button_right);
  EXPECT_TRUE(xharness::wait_until([&] { return discs_now() == 4; }, patience))
      << "a right press after the log makes one particle";
}

// What the program cannot use is refused with one line and status 2 before
// any window opens.
TEST(session_log, bad_logs_and_paths_are_refused_before_a_window_opens) {
  xharness::x_session x;
  temp_dir dir;
  temp_dir::write(dir.file("text.qwl"), "digest 0123456789abcdef\n");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--replay", dir.file("missing.qwl")}, "No such file or directory"},
      {{"--replay", dir.file("text.qwl")}, "byte 0: not a session log"},
      {{"--replay", dir.file("text.qwl"), "--headless"}, "byte 0: not a session log"},
      {{"--record", dir.file("no/dir/session.qwl")}, "cannot record"},
      {{"--record"}, "needs a file name"},
  };
  for (const auto& c : cases) {
    const std::string err = dir.file("refused.err");
    xharness::process p = x.launch(QUARKWELL_PATH, c.args, err);
    EXPECT_EQ(p.wait_exit(seconds(10)), 2) << c.says;
    const std::string text = text_of(err);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(x.find_window("Quarkwell"), None) << c.says;
  }
}

}  // namespace

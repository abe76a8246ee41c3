// Time in a live session, in the real windows: Backspace looks back and
// Escape goes live again, Ctrl+Z takes back a right press in the recorded
// log too, and Ctrl+S keeps the session in the data folder, or says in one
// line why it could not while the program goes on.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "physics/digest.h"
#include "quarkwell_fixture.h"
#include "record/log_reader.h"
#include "session_runs.h"
#include "temp_dir.h"

namespace {
const std::string replay_title = "Quarkwell: replay ";

int right_presses(log_reader& log) {
  int n = 0;
  session_log::record r;
  for (log.rewind(); log.next(r);)
    n += r.what == session_log::kind::press && r.code == 2 && r.state == 0;
  return n;
}

class live_time : public quarkwell_test {
 protected:
  live_time() {
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    stderr_path_ = dir_.file("live.err");
  }
  ~live_time() override { unsetenv("XDG_DATA_HOME"); }

  void ctrl(KeySym sym) const {
    x_.press_key(XK_Control_L);
    x_.type_key(sym);
    x_.release_key(XK_Control_L);
  }
  // Closes the program; the digest it printed.
  std::string close_and_digest() {
    x_.close(bar_);
    EXPECT_EQ(app_.wait_exit(seconds(10)), 0);
    return digest_in(text_of(stderr_path_));
  }

  temp_dir dir_;
  const std::string log_ = dir_.file("live.qwl");
  const std::string data_ = dir_.file("data");
};

TEST_F(live_time, backspace_looks_back_and_escape_goes_live_again) {
  press(XK_BackSpace);
  ASSERT_TRUE(ends_paused());
  EXPECT_EQ(x_.title(draw_).rfind(replay_title, 0), 0u) << x_.title(draw_);
  press(XK_Escape);
  EXPECT_TRUE(title_becomes("Quarkwell"));
}

class recorded_live : public live_time {
 protected:
  recorded_live() { args_ = {"--record", log_}; }
};

TEST_F(recorded_live, ctrl_z_takes_back_the_last_right_press_in_the_log_too) {
  stop_gravity();
  const std::size_t first = wait_discs([](const auto&) { return true; }).size();
  for (int i = 0; i < 3; ++i) {
    point_at(200 + 150 * i, 200);
    x_.click(xharness::button_right);
    wait_discs([&](const auto& d) { return d.size() == first + i + 1; });
  }
  ctrl(XK_z);
  EXPECT_EQ(wait_discs([&](const auto& d) { return d.size() == first + 2; }).size(), first + 2);
  const std::string printed = close_and_digest();
  ASSERT_NE(printed, "") << text_of(stderr_path_);

  const run_result replayed = run_headless({"--replay", log_, "--headless"});
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_EQ(digest_in(replayed.out), printed);
  log_reader log;
  ASSERT_TRUE(log.read_file(log_)) << log.error();
  EXPECT_EQ(right_presses(log), 2);
}

TEST_F(live_time, ctrl_s_keeps_the_session_that_replays_to_the_world_then) {
  const std::size_t first = wait_discs([](const auto&) { return true; }).size();
  point_at(300, 300);
  x_.click(xharness::button_right);
  // Ticks after the press: the disc made falls.
  const auto made = wait_discs([&](const auto& d) { return d.size() == first + 1; });
  const auto fallen = [&](const auto& d) {
    return d.size() == made.size() &&
           !std::equal(d.begin(), d.end(), made.begin(),
                       [](const auto& a, const auto& b) { return a.cy == b.cy; });
  };
  ASSERT_TRUE(fallen(wait_discs(fallen)));
  press(XK_BackSpace);  // the world stands still while the file is written
  ASSERT_TRUE(ends_paused());
  ctrl(XK_s);
  ASSERT_TRUE(xharness::wait_until(
      [&] { return x_.title(draw_).find(", saved ") != std::string::npos; }, patience))
      << x_.title(draw_);
  const std::string err = text_of(stderr_path_);
  const std::string said = "quarkwell: saved the session to ";
  const std::size_t at = err.find(said);
  ASSERT_NE(at, std::string::npos) << err;
  const std::string path = err.substr(at + said.size(), err.find('\n', at) - at - said.size());
  EXPECT_EQ(path.rfind(data_ + "/quarkwell/", 0), 0u) << path;
  log_reader saved;
  ASSERT_TRUE(saved.read_file(path)) << saved.error();
  ASSERT_TRUE(saved.end_digest());
  // The saved log replays to its own end digest, the world it was saved at.
  const run_result replayed = run_headless({"--replay", path, "--headless"});
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_EQ(digest_in(replayed.out), digest_hex(*saved.end_digest()));
  EXPECT_GT(saved.ticks(), 0u);
  EXPECT_EQ(right_presses(saved), 1);
}

class unwritable_data : public live_time {
 protected:
  unwritable_data() {
    // A file where the data folder should be.
    std::FILE* f = std::fopen(data_.c_str(), "w");
    if (f != nullptr) std::fclose(f);
  }
};

TEST_F(unwritable_data, ctrl_s_says_why_in_one_line_and_the_program_goes_on) {
  ctrl(XK_s);
  ASSERT_TRUE(xharness::wait_until(
      [&] { return x_.title(draw_).rfind("Quarkwell: not saved: ", 0) == 0; }, patience))
      << x_.title(draw_) << "\n"
      << text_of(stderr_path_);
  const std::string err = text_of(stderr_path_);
  EXPECT_NE(err.find("quarkwell: the session was not saved: " + data_), std::string::npos) << err;
  const std::size_t before = wait_discs([](const auto&) { return true; }).size();
  point_at(300, 300);
  x_.click(xharness::button_right);
  EXPECT_EQ(wait_discs([&](const auto& d) { return d.size() == before + 1; }).size(), before + 1)
      << "the program goes on";
  x_.close(bar_);
  EXPECT_EQ(app_.wait_exit(seconds(10)), 0);
}
}  // namespace

namespace {
// The bottom `rows` rows of an image, pixel for pixel.
std::vector<std::uint32_t> bottom_rows(const xharness::image& img, int rows) {
  if (img.height < rows) return {};
  return std::vector<std::uint32_t>(img.pixels.end() - static_cast<long>(rows) * img.width,
                                    img.pixels.end());
}
std::vector<std::uint32_t> rows_above(const xharness::image& img, int rows) {
  if (img.height < rows) return {};
  return std::vector<std::uint32_t>(img.pixels.begin(),
                                    img.pixels.end() - static_cast<long>(rows) * img.width);
}
// The present tick and the length in a replay's title, hundredths of a
// second; false if the title is not a replay's.
bool title_times(const std::string& title, long& at, long& length) {
  unsigned am, as, ac, lm, ls, lc;
  if (std::sscanf(title.c_str(), "Quarkwell: replay %u:%u.%u / %u:%u.%u", &am, &as, &ac, &lm, &ls,
                  &lc) != 6)
    return false;
  at = (am * 60L + as) * 100 + ac;
  length = (lm * 60L + ls) * 100 + lc;
  return true;
}
}  // namespace

// Looked back in, the draw window shows the time strip along its bottom
// edge over the scene as it was; a click on it seeks there, and Escape
// takes it away again.
TEST_F(live_time, the_time_strip_shows_while_looking_back_and_a_click_on_it_seeks) {
  constexpr int strip = 28;
  // A world standing still: no gravity, every particle stopped.
  stop_gravity();
  type("r");
  // Ticks pass before the look back, for a session with a length.
  wait_discs([](const auto&) { return true; });
  std::this_thread::sleep_for(seconds(2));
  const xharness::image live = scene();
  ASSERT_EQ(live.height, 800);

  press(XK_BackSpace);
  ASSERT_TRUE(ends_paused());
  xharness::image back;
  ASSERT_TRUE(xharness::wait_until(
      [&] {
        back = scene();
        return bottom_rows(back, strip) != bottom_rows(live, strip);
      },
      patience))
      << "no strip";
  EXPECT_EQ(rows_above(back, strip), rows_above(live, strip)) << "the scene above it as it was";

  long at = 0, length = 0;
  ASSERT_TRUE(title_times(x_.title(draw_), at, length)) << x_.title(draw_);
  ASSERT_GT(length, 0);
  // A third of the way along the bar, which spans the window but 6 pixels
  // at each end; a pixel of it spans length / 788 of the session.
  point_at(6 + 788 / 3, 800 - 5);
  x_.click(xharness::button_left);
  ASSERT_TRUE(xharness::wait_until(
      [&] { return title_times(x_.title(draw_), at, length) && at < length; }, patience))
      << x_.title(draw_);
  EXPECT_NEAR(at, length / 3.0, length / 788.0 + 2) << x_.title(draw_) << ": hundredths";

  press(XK_Escape);
  ASSERT_TRUE(title_becomes("Quarkwell"));
  EXPECT_TRUE(xharness::wait_until(
      [&] { return bottom_rows(scene(), strip) == bottom_rows(live, strip); }, patience))
      << "the strip is gone";
}

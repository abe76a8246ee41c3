// Nothing made is lost: every session with an input is kept as it goes, in
// the state folder. Closed without a save it is listed and --last goes on
// from it; a signal ends the program as closing a window does, with the
// --record file finished; a killed program's session is there up to its
// last second; and a folder that cannot be written says so in one line.
#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "quarkwell_fixture.h"
#include "record/log_reader.h"
#include "session_runs.h"
#include "temp_dir.h"

namespace {
const char* program() {
  const char* binary = std::getenv("QUARKWELL_BINARY");
  return binary != nullptr && *binary != '\0' ? binary : QUARKWELL_PATH;
}

// What follows `prefix` on its line in `text`; empty if it is not there.
std::string after(const std::string& text, const std::string& prefix) {
  const std::size_t at = text.find(prefix);
  if (at == std::string::npos) return {};
  const std::size_t from = at + prefix.size();
  return text.substr(from, text.find_first_of(",;\n", from) - from);
}

class kept : public quarkwell_test {
 protected:
  kept() {
    setenv("XDG_STATE_HOME", state_.c_str(), 1);
    stderr_path_ = dir_.file("first.err");
  }
  ~kept() override { setenv("XDG_STATE_HOME", was_.c_str(), 1); }

  // A right press, and the ticks that follow it.
  void make_a_particle() {
    const std::size_t before = wait_discs([](const auto&) { return true; }).size();
    point_at(300, 300);
    x_.click(xharness::button_right);
    wait_discs([&](const auto& d) { return d.size() == before + 1; });
  }
  // The program once more, on the same X server, with both windows up.
  xharness::process launch(const std::vector<std::string>& args, const std::string& err) {
    xharness::process p = x_.launch(program(), args, err);
    draw_ = x_.wait_window("Quarkwell", patience);
    bar_ = x_.wait_window("Tardomere", patience);
    return p;
  }

  const std::string was_ = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  temp_dir dir_;
  const std::string state_ = dir_.file("state");
  const std::string folder_ = state_ + "/quarkwell/sessions";
};

TEST_F(kept, a_closed_session_is_listed_and_last_goes_on_from_it) {
  make_a_particle();
  x_.close(bar_);
  ASSERT_EQ(app_.wait_exit(seconds(10)), 0);
  const std::string err = text_of(stderr_path_);
  const std::string path = after(err, "quarkwell: the session is kept in ");
  const std::string digest = after(err, ", digest ");
  ASSERT_NE(path, "") << err;
  EXPECT_EQ(path.rfind(folder_ + "/", 0), 0u) << path;
  EXPECT_NE(err.find("go on with: quarkwell --last"), std::string::npos) << err;

  const run_result listed = run_headless({"--sessions"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.out.find("2 particles"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(path), std::string::npos) << listed.out;

  const std::string last_err = dir_.file("last.err");
  xharness::process last = launch({"--last"}, last_err);
  ASSERT_NE(draw_, None);
  ASSERT_TRUE(xharness::wait_until(
      [&] { return text_of(last_err).find("digest ") != std::string::npos; }, patience));
  EXPECT_EQ(digest_in(text_of(last_err)), digest) << text_of(last_err);
  EXPECT_EQ(x_.title(draw_), "Quarkwell") << "at its end, live";
  x_.close(bar_);
  EXPECT_EQ(last.wait_exit(seconds(10)), 0);
}

// SIGTERM, SIGINT and SIGHUP end the program as closing a window does: the
// --record file is finished and its digest printed; then the program ends
// by the signal.
TEST_F(kept, a_signal_finishes_the_recording_and_the_kept_session) {
  x_.close(bar_);
  ASSERT_EQ(app_.wait_exit(seconds(10)), 0);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string log = dir_.file("signal" + std::to_string(sig) + ".qwl");
    const std::string err = dir_.file("signal" + std::to_string(sig) + ".err");
    xharness::process p = launch({"--record", log}, err);
    ASSERT_NE(draw_, None);
    make_a_particle();
    ::kill(p.pid(), sig);
    EXPECT_EQ(p.wait_exit(seconds(10)), 128 + sig) << "signal " << sig;
    const std::string printed = digest_in(text_of(err));
    ASSERT_NE(printed, "") << text_of(err);
    EXPECT_FALSE(std::filesystem::exists(log + ".part"));
    const run_result replayed = run_headless({"--replay", log, "--headless"});
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(digest_in(replayed.out), printed) << "signal " << sig;
    EXPECT_NE(text_of(err).find("quarkwell: the session is kept in "), std::string::npos);
  }
}

// Killed outright, the program leaves its session as it was written within
// the last second; --last opens that world, the one its file replays to.
TEST_F(kept, a_killed_program_s_session_goes_on_from_its_last_second) {
  make_a_particle();
  std::string part;
  ASSERT_TRUE(xharness::wait_until(
      [&] {
        for (const auto& f : std::filesystem::directory_iterator(folder_)) part = f.path();
        log_reader log;
        if (part.empty() || !log.read_file(part)) return false;
        session_log::record r;
        for (log.rewind(); log.next(r);)
          if (r.what == session_log::kind::press && r.code == 2) return true;
        return false;
      },
      patience))
      << "the right press is on disk within a second or so";
  app_.kill();
  EXPECT_EQ(part.substr(part.size() - 5), ".part");

  const std::string last_err = dir_.file("last.err");
  xharness::process last = launch({"--last"}, last_err);
  ASSERT_NE(draw_, None);
  ASSERT_TRUE(xharness::wait_until(
      [&] { return text_of(last_err).find("digest ") != std::string::npos; }, patience));
  const run_result replayed = run_headless({"--replay", part, "--headless"});
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_EQ(digest_in(replayed.out), digest_in(text_of(last_err)));
  x_.close(bar_);
  EXPECT_EQ(last.wait_exit(seconds(10)), 0);
}

class unkeepable : public kept {
 protected:
  unkeepable() {
    // A file where the state folder should be.
    std::FILE* f = std::fopen(state_.c_str(), "w");
    if (f != nullptr) std::fclose(f);
  }
};

TEST_F(unkeepable, a_folder_that_cannot_be_made_gives_one_line_and_the_program_goes_on) {
  make_a_particle();
  ASSERT_TRUE(xharness::wait_until(
      [&] { return x_.title(draw_).rfind("Quarkwell: not kept: ", 0) == 0; }, patience))
      << x_.title(draw_);
  make_a_particle();
  x_.close(bar_);
  EXPECT_EQ(app_.wait_exit(seconds(10)), 0);
  const std::string err = text_of(stderr_path_);
  const std::string line = "quarkwell: the session is not kept: ";
  EXPECT_NE(err.find(line + state_), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << "one line: " << err;
}
}  // namespace

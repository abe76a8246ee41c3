/*
 * Checks the progress line in two layers: the text built from plain numbers, and the meter that
 * decides when to write it to a stream. Elapsed seconds are passed in, so no test waits for real
 * time. The meter tests show rising tick counts, close the meter, then read the temporary file
 * back.
 */
#include "cli/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(progress, text_gives_the_ticks_done_the_pass_and_the_time_left) {
  // Time left is the elapsed time scaled by the ticks still to do over those done, across both
  // passes: 1 of 3000 after 2 s leaves 2999 * 2 = 5998 s, or 1:39:58. With no tick done there is
  // no rate, hence the question marks.
  const struct {
    std::uint64_t done, ticks;
    int passes;
    double seconds;
    bool bar;
    std::string text;
  } cases[] = {
      {0, 240, 1, 0.0, false, "0/240 ticks, ?:?? left"},
      {120, 240, 1, 2.0, false, "120/240 ticks, 0:02 left"},
      {240, 240, 1, 4.1, false, "240/240 ticks, 0:00 left"},
      // Whole seconds, rounded up: 1.4 s is still 0:02.
      {100, 240, 1, 1.0, false, "100/240 ticks, 0:02 left"},
      {1, 3000, 1, 2.0, false, "1/3000 ticks, 1:39:58 left"},
      // Two passes: the ticks count within the pass, the time left for both.
      {240, 240, 2, 3.0, false, "240/240 ticks, pass 1 of 2, 0:03 left"},
      {241, 240, 2, 3.0, false, "1/240 ticks, pass 2 of 2, 0:03 left"},
      {480, 240, 2, 6.0, false, "240/240 ticks, pass 2 of 2, 0:00 left"},
      {0, 10, 1, 0.0, true, "[..............................] 0/10 ticks, ?:?? left"},
      {5, 10, 1, 1.0, true, "[###############...............] 5/10 ticks, 0:01 left"},
      {10, 10, 1, 2.0, true, "[##############################] 10/10 ticks, 0:00 left"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(progress_text(c.done, c.ticks, c.passes, c.seconds, c.bar), c.text) << c.text;
}

// The rewind is required between writing and reading the same stream. The character is held in an
// int so that EOF stays distinct from every byte.
std::string written(std::FILE* f) {
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

TEST(progress, meter_redraws_one_line_on_a_terminal_and_writes_a_line_a_tenth_elsewhere) {
  std::FILE* terminal = std::tmpfile();
  std::FILE* plain = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  ASSERT_NE(plain, nullptr);
  progress_meter on_terminal(terminal, true, 20, 1), elsewhere(plain, false, 20, 1);
  // A tick every 0.25 s: every one is redrawn, the plain lines come at each
  // tenth, two ticks apart.
  for (std::uint64_t done = 1; done <= 20; ++done) {
    on_terminal.show(done, 0.25 * done);
    elsewhere.show(done, 0.25 * done);
  }
  on_terminal.close();
  elsewhere.close();
  const std::string redrawn = written(terminal), lines = written(plain);
  EXPECT_EQ(redrawn.rfind("\rquarkwell: [", 0), 0u) << redrawn;
  // The first newline being the last character proves there is just one.
  EXPECT_EQ(redrawn.find('\n'), redrawn.size() - 1) << "one line, ended once at the close";
  // The escape sequence erases the rest of the line, so a shorter text leaves nothing of a longer
  // one behind.
  const std::string last =
      "\rquarkwell: [" + std::string(30, '#') + "] 20/20 ticks, 0:00 left\x1b[K\n";
  EXPECT_EQ(redrawn.substr(redrawn.size() - last.size()), last);
  std::size_t draws = 0;
  for (char c : redrawn) draws += c == '\r' ? 1 : 0;
  EXPECT_EQ(draws, 20u);
  // After tick 2, 0.5 s * 18 / 2 = 4.5 s is rounded up to 0:05.
  EXPECT_EQ(lines.rfind("quarkwell: 2/20 ticks, 0:05 left\nquarkwell: 4/20 ticks, 0:04 left\n", 0),
            0u)
      << lines;
  std::size_t count = 0;
  for (char c : lines) count += c == '\n' ? 1 : 0;
  EXPECT_EQ(count, 10u) << lines;
  std::fclose(terminal);
  std::fclose(plain);
}

TEST(progress, a_terminal_line_is_redrawn_at_most_ten_times_a_second_and_always_at_the_end) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  progress_meter meter(f, true, 1000, 1);
  for (std::uint64_t done = 1; done <= 1000; ++done) meter.show(done, 0.001 * done);
  meter.close();
  const std::string redrawn = written(f);
  std::size_t draws = 0;
  for (char c : redrawn) draws += c == '\r' ? 1 : 0;
  // One second in all: the first, one every 0.1 s, and the end.
  EXPECT_GE(draws, 10u);
  // Draws at 0.001 s, 0.101 s and so on to 0.901 s make ten, and the end adds one.
  EXPECT_LE(draws, 12u);
  // The last tick falls within 0.1 s of the draw before it, so it appears only because the end is
  // exempt from the limit.
  EXPECT_NE(redrawn.find("1000/1000 ticks"), std::string::npos);
  std::fclose(f);
}
}  // namespace

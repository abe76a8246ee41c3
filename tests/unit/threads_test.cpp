/*
 * Checks how a setting's text and a processor count become a thread count and a warning. Both are
 * passed as arguments, so the results depend on neither the environment nor the machine.
 */
#include "common/threads.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// QUARKWELL_THREADS: a whole number from 1 to 64; unset, the processor's
// count (at least 1, at most 64); anything else a warning that names the
// value and the default.
TEST(thread_setting, counts_defaults_and_warnings) {
  const struct {
    const char* value;
    unsigned processors;
    int count;
    bool warns;
  } cases[] = {
      {nullptr, 2, 2, false},
      {nullptr, 0, 1, false},
      {nullptr, 128, 64, false},
      {"1", 2, 1, false},
      {"7", 2, 7, false},
      {"64", 2, 64, false},
      {"0", 2, 2, true},
      {"65", 2, 2, true},
      {"-3", 2, 2, true},
      {"+3", 2, 2, true},
      {" 4", 4, 4, true},
      {"4 ", 4, 4, true},
      {"", 3, 3, true},
      {"four", 2, 2, true},
      {"4x", 2, 2, true},
      {"2.5", 2, 2, true},
      {"99999999999999999999", 2, 2, true},
  };
  for (const auto& c : cases) {
    // Streaming or converting a null pointer is undefined, so the unset case gets a label.
    const std::string shown = c.value == nullptr ? "unset" : c.value;
    const thread_setting s = thread_setting_for(c.value, c.processors);
    EXPECT_EQ(s.count, c.count) << shown;
    EXPECT_EQ(!s.warning.empty(), c.warns) << shown << ": " << s.warning;
    // Each warning case has a non-null value, which find needs. For "65" with 2 processors, the
    // warning must contain both "65" and "using 2".
    if (c.warns) {
      EXPECT_NE(s.warning.find(c.value), std::string::npos) << s.warning;
      EXPECT_NE(s.warning.find("using " + std::to_string(c.count)), std::string::npos) << s.warning;
    }
  }
}

TEST(thread_setting, the_warning_stays_on_one_line) {
  const thread_setting s = thread_setting_for("2\n3", 2);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.warning.find('\n'), std::string::npos) << s.warning;
  // The newline must appear escaped, as the four characters \x0a between 2 and 3.
  EXPECT_NE(s.warning.find("2\\x0a3"), std::string::npos) << s.warning;
}
}  // namespace

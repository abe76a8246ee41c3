#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

cli_options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quarkwell");
  return parse_options(static_cast<int>(args.size()), args.data());
}

TEST(options, record_replay_and_headless_are_read_and_checked_together) {
  const struct {
    std::vector<const char*> args;
    std::string record, replay;
    bool headless;
    std::string error;
  } cases[] = {
      {{}, "", "", false, ""},
      {{"--record", "s.qwl"}, "s.qwl", "", false, ""},
      {{"--replay", "s.qwl"}, "", "s.qwl", false, ""},
      {{"--replay", "s.qwl", "--headless"}, "", "s.qwl", true, ""},
      {{"--headless", "--replay", "s.qwl"}, "", "s.qwl", true, ""},
      // The argument after --record is its file, whatever it looks like.
      {{"--record", "--headless"}, "--headless", "", false, ""},
      {{"--record"}, "", "", false, "quarkwell: option '--record' needs a file name"},
      {{"--replay", ""}, "", "", false, "quarkwell: option '--replay' needs a file name"},
      {{"--headless"}, "", "", true, "quarkwell: '--headless' needs '--replay FILE'"},
      {{"--record", "a", "--replay", "b"},
       "a",
       "b",
       false,
       "quarkwell: '--record' and '--replay' cannot be used together"},
      {{"--record", "a", "--record", "b"},
       "a",
       "",
       false,
       "quarkwell: option '--record' given twice"},
      {{"--replay", "a", "--headless", "--headless"},
       "",
       "a",
       true,
       "quarkwell: option '--headless' given twice"},
      {{"--replay=s.qwl"}, "", "", false, "quarkwell: unknown option '--replay=s.qwl'"},
      {{"s.qwl"}, "", "", false, "quarkwell: unexpected argument 's.qwl'"},
      // No argument can break the message's line.
      {{"--x\n"}, "", "", false, "quarkwell: unknown option '--x\\x0a'"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string("[") + a + "]";
    const cli_options got = parse(c.args);
    EXPECT_EQ(got.error, c.error) << shown;
    if (!c.error.empty()) continue;
    EXPECT_EQ(got.record, c.record) << shown;
    EXPECT_EQ(got.replay, c.replay) << shown;
    EXPECT_EQ(got.headless, c.headless) << shown;
  }
}

}  // namespace

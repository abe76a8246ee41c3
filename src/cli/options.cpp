#include "cli/options.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* program = "quarkwell";

// One option: its name, and the field it sets: a flag, or a text taken from
// the argument after it.
struct option_row {
  const char* name;
  bool cli_options::*flag;
  std::string cli_options::*value;
};
constexpr option_row option_table[] = {
    {"--record", nullptr, &cli_options::record},
    {"--replay", nullptr, &cli_options::replay},
    {"--headless", &cli_options::headless, nullptr},
};

// The argument as it may appear inside one line of a message: control bytes
// and the backslash written as escapes, so that no argument can break the
// line or pass for another.
std::string printable(const char* arg) {
  std::string s;
  for (const char* c = arg; *c; ++c) {
    const unsigned char b = static_cast<unsigned char>(*c);
    if (b < 0x20 || b == 0x7f || b == '\\') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", b);
      s += escape;
    } else {
      s += *c;
    }
  }
  return s;
}

std::string problem(const std::string& what) { return std::string(program) + ": " + what; }

}  // namespace

cli_options parse_options(int argc, const char* const* argv) {
  cli_options asked;
  for (int i = 1; i < argc; ++i) {
    const option_row* found = nullptr;
    for (const option_row& row : option_table)
      if (std::strcmp(argv[i], row.name) == 0) found = &row;
    const std::string shown = printable(argv[i]);
    if (found == nullptr) {
      asked.error =
          problem((argv[i][0] == '-' ? "unknown option '" : "unexpected argument '") + shown + "'");
      return asked;
    }
    const bool given_before = found->flag ? asked.*(found->flag) : !(asked.*(found->value)).empty();
    if (given_before) {
      asked.error = problem("option '" + shown + "' given twice");
      return asked;
    }
    if (found->flag) {
      asked.*(found->flag) = true;
      continue;
    }
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      asked.error = problem("option '" + shown + "' needs a file name");
      return asked;
    }
    asked.*(found->value) = argv[++i];
  }
  if (!asked.record.empty() && !asked.replay.empty())
    asked.error = problem("'--record' and '--replay' cannot be used together");
  else if (asked.headless && asked.replay.empty())
    asked.error = problem("'--headless' needs '--replay FILE'");
  return asked;
}

const char* program_version() { return QUARKWELL_VERSION; }

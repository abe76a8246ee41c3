// The command line: the options the program knows and what a given command
// line asks for. Started without arguments, the program just runs.
#pragma once

#include <string>

// What the command line asked for.
struct cli_options {
  std::string record;     // --record FILE: the session's log goes to FILE
  std::string replay;     // --replay FILE: the session in FILE is played first
  bool headless = false;  // --headless: with --replay, no windows, as fast as it goes
  // Not empty when the command line cannot be followed: one line saying why.
  std::string error;
};

// Exit status for a command line, or a file it names, that the program
// cannot use.
constexpr int exit_usage = 2;

// Reads argv[1] to argv[argc - 1] against the table of options. The first
// argument that cannot be used fills `error` and ends the reading.
cli_options parse_options(int argc, const char* const* argv);

// The program's version, as the session logs it records carry it.
const char* program_version();

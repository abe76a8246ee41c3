// The command line: the options the program knows, what a given command line
// asks for, and the texts that --help, --version and a wrong command line
// print. Started without arguments, the program just runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// What the command line asked for.
struct cli_options {
  bool help = false;      // --help
  bool version = false;   // --version
  std::string record;     // --record FILE: the session's log goes to FILE
  std::string replay;     // --replay FILE: the session in FILE is played first
  bool headless = false;  // --headless: with --replay, no windows, as fast as it goes
  std::string from;       // --from FILE: live on the world of a log's tick
  std::string at;         // --at TICK: that tick, checked to be a whole number
  std::uint64_t at_tick = 0;
  std::string scene;  // --scene NAME: live on a ready-made world ("list" lists them)
  std::string trace;  // --trace FILE: with --headless, a line of numbers a tick
  std::string link;   // --link LOG: print a link that replays LOG in the page
  std::string base;   // --base URL: the page's address the link starts with, if not the default
  std::string export_file;  // --export FILE: with --replay, a video of it, no windows
  bool sessions = false;    // --sessions: list the kept sessions
  bool last = false;        // --last: go on from the latest kept session
  bool no_keep = false;     // --no-keep: keep no session of this run
  std::string crf;          // --crf N: with --export, the video's constant quality
  // Not empty when the command line cannot be followed: one line saying why,
  // with a pointer to --help.
  std::string error;
};

// The address scripts/web.sh serves the page at: a link's start unless
// --base names another.
constexpr const char* default_link_base = "http://127.0.0.1:8000/";

// Exit status for a command line, or a file it names, that the program
// cannot use.
constexpr int exit_usage = 2;

// One line on `err` for a command line, or a file it names, that cannot be
// used: exit_usage.
int refuse(const std::string& line, std::FILE* err);

// Reads argv[1] to argv[argc - 1] against the table of options. The first
// argument that cannot be used fills `error` and ends the reading.
cli_options parse_options(int argc, const char* const* argv);

// The line for a command line that cannot be followed because of `what`:
// the program's name, `what` and a pointer to --help.
std::string usage_problem(const std::string& what);

// The program's version, as --version prints it and the session logs it
// records carry it.
const char* program_version();

// The usage line, the options, the keys and the mouse; what --help prints.
std::string usage_text();
// The keys and the mouse in the draw window, the keys while a replay plays
// and those of time, from input/keys.h, a line each with its effect: the
// part of the help that lists the keys.
std::string keys_and_mouse_text();
// The program's name and version on one line; what --version prints.
std::string version_text();

// Does what `asked` wants done before anything else: the error to `err`
// (exit_usage), otherwise the help, else the version to `out` (0, or 1 when
// `out` cannot be written). nullopt: nothing to answer, the program goes on.
std::optional<int> answer_options(const cli_options& asked, std::FILE* out, std::FILE* err);

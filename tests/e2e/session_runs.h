// Running the program on sessions: its output read line by line, a
// headless run without a display, and the bytes of a log cut after one of
// its ticks.
#pragma once

#include <string>
#include <vector>

// The text of a file; empty if it is not there.
std::string text_of(const std::string& path);

// The value of the first line "<name> <value>", or "".
std::string line_value(const std::string& text, const std::string& name);

// The 16 hex digits of the first "digest <hex>" line, or "".
std::string digest_in(const std::string& text);

struct run_result {
  int status = -1;
  std::string out;
};

// Runs the program with `args`, without a display, and collects its
// standard output; its standard error goes to the file `stderr_path` if
// one is named.
run_result run_headless(const std::vector<std::string>& args, const std::string& stderr_path = {});

// The log in `path` cut right after its `tick`th tick record, as a
// recording killed then would leave it (through the core's own reader).
std::string cut_after_tick(const std::string& path, std::size_t tick);

// The commands that open no window: --help, --version, --link and --scene
// list answered at once; a log --replay or --from names, read and checked
// whole; then --export and --headless, which replay it without a display.
// None of them needs GLUT or a display, so the desktop edge hands the
// command line here first and opens its windows only when nothing answered.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/options.h"
#include "record/log_reader.h"

// --help, --version, --link, --scene list and a wrong command line: the
// exit status, with the output on `out` and the messages on `err`. nullopt:
// none of them was asked for.
std::optional<int> answer_at_once(const cli_options& asked, std::FILE* out, std::FILE* err);

// Reads the log --replay or --from names into `log`, checked whole, then
// runs --export or --headless on it: the exit status. nullopt: the windows
// must open, on `log` if one was named.
std::optional<int> run_log_command(const cli_options& asked, log_reader& log, std::FILE* out,
                                   std::FILE* err);

// The numbers of a replay for a spreadsheet: a header line naming the
// columns, then a line a tick with the tick, its time in seconds, the count
// of particles, the total energy, and the selected particle's position and
// velocity (empty when none is selected). Numbers print with 17 significant
// digits, so each reads back as the double it was.
#pragma once

#include <cstddef>
#include <string>

std::string trace_header();
// The line of the world now, after tick `tick` of `delay` milliseconds.
std::string trace_line(std::size_t tick, int delay);

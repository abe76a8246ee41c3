/*
 * Formats the world's current globals as one comma-separated row, under a header with the same
 * eight columns.
 */
#include "record/trace.h"

#include <cstdio>

#include "world/energy.h"
#include "world/state.h"

namespace {
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}
}  // namespace

std::string trace_header() {
  return "tick,time_s,particles,energy,selected_x,selected_y,selected_vel_x,selected_vel_y\n";
}

std::string trace_line(std::size_t tick, int delay) {
  // Widened before multiplying, so the product is not worked out in int: tick 7 at 25 ms gives
  // 175, printed as 0.175.
  const unsigned long long ms = static_cast<unsigned long long>(tick) * delay;
  char time[40];
  std::snprintf(time, sizeof time, "%llu.%03llu", ms / 1000, ms % 1000);
  std::string line = std::to_string(tick) + "," + time + "," + std::to_string(particles.size()) +
                     "," + number(total_energy());
  // Four empty fields keep the row at eight columns.
  if (cur_particle == nullptr) return line + ",,,,\n";
  for (double v : {cur_particle->x, cur_particle->y, cur_particle->vel_x, cur_particle->vel_y})
    line += "," + number(v);
  return line + "\n";
}

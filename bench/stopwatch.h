// The bench's tables time their runs on the steady clock.
#pragma once

#include <chrono>

using clock_type = std::chrono::steady_clock;

// Milliseconds from `t0` to now.
inline double ms_since(clock_type::time_point t0) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

// A world as data: everything that decides what happens next, so that a
// world saved and opened again gives the same next ticks, bit for bit. The
// draw window's size and the timer interval are the session's, not the
// world's (a session log's header holds them).
#pragma once

#include <cstdint>
#include <vector>

#include "physics/particle.h"

struct saved_world {
  std::vector<particle> particles;  // oldest first
  std::int64_t selected = -1;       // index into particles; -1 when none
  int mode = 0;                     // cur_mode
  // The world's parameters and the cursor's.
  double acc_x = 0, acc_y = 0, drag = 0, wall_friction = 0, cursor_vel = 0;
  double cursor_x = 0, cursor_y = 0;  // the last pointer position, pixels

  // Bytes the world takes in memory, for a bound on many kept worlds.
  std::size_t bytes() const { return sizeof *this + particles.size() * sizeof(particle); }
};

// The world as it is now.
saved_world save_world();
// Makes `w` the world; the timer interval and window sizes stay as they are.
void open_world(const saved_world& w);

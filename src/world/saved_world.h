// A world as data: everything that decides what happens next, so that a
// world saved and opened again gives the same next ticks, bit for bit. The
// draw window's size and the timer interval are the session's, not the
// world's (a session log's header holds them).
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "physics/particle.h"

struct saved_world {
  std::vector<particle> particles;  // oldest first
  std::int64_t selected = -1;       // index into particles; -1 when none
  int mode = 0;                     // cur_mode
  // The world's parameters and the cursor's (cursor_x, cursor_y: the last
  // pointer position, pixels), as SAVED_WORLD_PARAMS lists them.
  double acc_x = 0, acc_y = 0, drag = 0, wall_friction = 0, cursor_vel = 0;
  double cursor_x = 0, cursor_y = 0;
};

// The parameters in their one order, as saving, opening and the session
// log's world record take them. F(member, global, name): the member of
// saved_world, the global of world/state.h it keeps, the name a message
// gives it.
// clang-format off
#define SAVED_WORLD_PARAMS(F)                          \
  F(acc_x, acc_x, "gravity x")                         \
  F(acc_y, acc_y, "gravity y")                         \
  F(drag, drag, "surface friction")                    \
  F(wall_friction, wall_friction, "wall friction")     \
  F(cursor_vel, cursor_vel, "cursor attraction")       \
  F(cursor_x, cur_cursor_x, "pointer x")               \
  F(cursor_y, cur_cursor_y, "pointer y")
// clang-format on

struct world_param {
  double saved_world::*member;
  const char* name;
};
#define WORLD_PARAM_ROW(member, global, name) {&saved_world::member, name},
inline constexpr world_param world_params[] = {SAVED_WORLD_PARAMS(WORLD_PARAM_ROW)};
#undef WORLD_PARAM_ROW

// The world as it is now.
saved_world save_world();
// Makes `w` the world; the timer interval and window sizes stay as they are.
void open_world(const saved_world& w);

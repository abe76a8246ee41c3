/*
 * Gives the host working defaults, so calls through it are valid from the start, and maps pixels
 * to world points.
 */
#include "world/host.h"

#include "physics/particle.h"
#include "world/state.h"

namespace {
int initial_width() { return width; }
int initial_height() { return height; }
}  // namespace

void no_timer(int) {}
void no_frames(bool) {}

host_api host = {initial_width, initial_height, no_timer, no_frames};

world_point pixel_to_world(double px, double py, int w, int h) {
  constexpr double side = world_max - world_min;
  // Pixel y grows downward, so it is subtracted: (0, 0) gives (world_min, world_max) and (w, h)
  // gives (world_max, world_min).
  return {side * px / w + world_min, world_max - side * py / h};
}

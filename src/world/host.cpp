#include "world/host.h"

#include "world/state.h"

namespace {
int initial_width() { return width; }
int initial_height() { return height; }
}  // namespace

void no_timer(int) {}
void no_frames(bool) {}

host_api host = {initial_width, initial_height, no_timer, no_frames};

#include "world/host.h"

#include "world/state.h"

namespace {
int initial_width() { return width; }
int initial_height() { return height; }
void no_timer(int) {}
}  // namespace

host_api host = {initial_width, initial_height, no_timer};

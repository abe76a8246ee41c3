// Cost of one frame of the scene view at each particle count, in a real GL
// context; prints its own table.
#pragma once

#include <vector>

void frame_table(const std::vector<int>& counts, bool quick);

// Finds the particles in the draw window's pixels: each disc is a connected
// region of pixels that are not white (the ground), with the selected one
// carrying a white mark on its centre.
#pragma once

#include <cstdint>
#include <vector>

#include "x_session.h"

namespace scene_reader {

struct disc {
  double cx = 0, cy = 0;      // centre of the bounding box, window pixels
  int width = 0, height = 0;  // bounding box, pixels
  std::uint32_t color = 0;    // 0xRRGGBB of the disc's ring
  int mark_width = 0;         // white run across the centre row; 0 if unmarked
  int pixels = 0;             // pixels of the region
};

// Every disc, in the order their top rows are met from the top of the window.
// Overlapping discs come out as one region.
std::vector<disc> find_discs(const xharness::image& scene);

}  // namespace scene_reader

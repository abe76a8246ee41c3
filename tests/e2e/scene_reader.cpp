/*
 * Scans the image row by row and flood-fills each connected non-white region it meets, keeping the
 * region's bounds and pixel count. The bounds then give the centre, and the ring colour and any
 * white mark are read along the row through it.
 */
#include "scene_reader.h"

#include <algorithm>
#include <cmath>

namespace scene_reader {

using xharness::image;
using xharness::white;

std::vector<disc> find_discs(const image& scene) {
  std::vector<disc> found;
  std::vector<bool> seen(scene.pixels.size(), false);
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < scene.pixels.size(); ++start) {
    if (seen[start] || scene.pixels[start] == white) continue;
    int x_min = scene.width, x_max = -1, y_min = scene.height, y_max = -1, count = 0;
    stack.push_back(start);
    seen[start] = true;
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      const int x = static_cast<int>(i % scene.width), y = static_cast<int>(i / scene.width);
      x_min = std::min(x_min, x);
      x_max = std::max(x_max, x);
      y_min = std::min(y_min, y);
      y_max = std::max(y_max, y);
      ++count;
      const int nx[4] = {x - 1, x + 1, x, x};
      const int ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || ny[k] < 0 || nx[k] >= scene.width || ny[k] >= scene.height) continue;
        const std::size_t j = static_cast<std::size_t>(ny[k]) * scene.width + nx[k];
        if (!seen[j] && scene.pixels[j] != white) {
          // Marked when pushed, not when popped, so a pixel reached from several neighbours is
          // stacked and counted once.
          seen[j] = true;
          stack.push_back(j);
        }
      }
    }
    disc d;
    // Both bounds are inclusive: columns 10 to 13 give a centre of 11.5 and a width of 4.
    d.cx = (x_min + x_max) / 2.0;
    d.cy = (y_min + y_max) / 2.0;
    d.width = x_max - x_min + 1;
    d.height = y_max - y_min + 1;
    d.pixels = count;
    const int row = static_cast<int>(std::lround(d.cy));
    // The ring is a quarter of the radius deep from the left edge.
    d.color = scene.at(x_min + d.width / 8, row);
    const int centre = static_cast<int>(std::lround(d.cx));
    // The fill never enters the white mark, so the pixel count leaves it out; its width is
    // measured outward from the centre instead.
    if (scene.at(centre, row) == white) {
      int left = centre, right = centre;
      while (left > x_min && scene.at(left - 1, row) == white) --left;
      while (right < x_max && scene.at(right + 1, row) == white) ++right;
      d.mark_width = right - left + 1;
    }
    found.push_back(d);
  }
  return found;
}

}  // namespace scene_reader

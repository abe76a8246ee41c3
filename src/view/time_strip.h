// The time strip: while a session is looked back in, paused or replayed,
// a thin strip along the draw window's bottom edge shows where the present
// world is in it: the position as text, a bar over the session's length
// with the part played, a mark at each input, and the total energy after
// each tick played so far as a curve, scaled to its least and greatest as
// the page's curve is. Live, there is no strip. It is built here, without
// any drawing, in the draw window's clip coordinates; an edge only draws it.
// A press on it asks for the tick under the pointer, as the page's slider
// does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The strip's height in pixels, at most a quarter of the window's.
constexpr int time_strip_pixels = 28;

struct time_strip {
  // Filled rectangles, in drawing order: the ground, the track, the part
  // played, the input marks, the present position.
  struct box {
    double x0, y0, x1, y1;
    float red, green, blue;
  };
  std::vector<box> boxes;
  // The energy curve, a line through x, y pairs.
  std::vector<double> curve;
  float curve_color[3] = {0.95f, 0.85f, 0.4f};
  // The position as text, white, its baseline's left end at (text_x, text_y).
  std::string text;
  double text_x = 0, text_y = 0;
  float text_color[3] = {1, 1, 1};
};

// What the strip shows: the present tick of `ticks`, the ticks that inputs
// follow, the energies after the ticks played so far, and the position as
// text.
struct time_strip_content {
  std::size_t tick = 0;
  std::size_t ticks = 0;
  const std::vector<std::size_t>* input_ticks = nullptr;
  const std::vector<double>* energies = nullptr;
  std::string text;
};

// Refills `strip` for a draw window of `width` by `height` pixels.
void build_time_strip(time_strip& strip, int width, int height, const time_strip_content& c);

// Whether pixel row `y` (from the top) of a window `height` pixels high is
// on the strip, and the tick a press at pixel column `x` of a window `width`
// pixels wide asks for, of `ticks`.
bool on_time_strip(int y, int height);
std::size_t time_strip_tick(int x, int width, std::size_t ticks);

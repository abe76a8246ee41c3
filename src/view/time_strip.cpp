/*
 * Lays the strip out in window pixels counted from the top left, turning them into clip
 * coordinates only as boxes, curve points and the text's place are stored. The way back, from a
 * pointer column to a tick, uses the same margin and strip height, so a press lands where the bar
 * is drawn.
 */
#include "view/time_strip.h"

#include <algorithm>

namespace {
// Integer division: a window 60 pixels high gets a strip of 15, and one under 4 gets none, so no
// row is on it.
int strip_pixels(int height) { return std::min(time_strip_pixels, height / 4); }

// The bar spans the window less a margin at each end, pixels.
constexpr int margin = 6;
// Its rows, pixels from the strip's top: the text above, the bar below.
constexpr int text_baseline = 12;
constexpr int bar_top = 15, bar_bottom = 25;

// A tick past the end counts as the end, and a session of no ticks gives 0 instead of dividing by
// zero.
double bar_fraction(std::size_t tick, std::size_t ticks) {
  return ticks > 0 ? static_cast<double>(std::min(tick, ticks)) / static_cast<double>(ticks) : 0.0;
}
}  // namespace

bool on_time_strip(int y, int height) { return y >= height - strip_pixels(height) && y < height; }

std::size_t time_strip_tick(int x, int width, std::size_t ticks) {
  const int span = width - 2 * margin;
  if (span <= 0) return 0;
  const double f = std::clamp(static_cast<double>(x - margin) / span, 0.0, 1.0);
  // Rounds to the nearest tick: at width 212 the span is 200, so x = 56 gives 0.25, and of 10
  // ticks 2.5 becomes 3.
  return static_cast<std::size_t>(f * static_cast<double>(ticks) + 0.5);
}

void build_time_strip(time_strip& strip, int width, int height, const time_strip_content& c) {
  strip.boxes.clear();
  strip.curve.clear();
  strip.text = c.text;
  const int pixels = strip_pixels(height);
  // The old boxes and curve are already cleared, so a window too small shows none of them.
  if (width <= 2 * margin || pixels <= 0) return;
  // Pixels (from the top left) to clip coordinates.
  const auto cx = [&](double x) { return 2.0 * x / width - 1.0; };
  const auto cy = [&](double y) { return 1.0 - 2.0 * y / height; };
  const double top = height - pixels;
  // Rows scale with a strip squeezed into a small window.
  const auto row = [&](int p) { return top + static_cast<double>(p) * pixels / time_strip_pixels; };
  const double left = margin, right = width - margin, span = right - left;

  strip.boxes.push_back({cx(0), cy(top), cx(width), cy(height), 0.13f, 0.14f, 0.17f});
  strip.boxes.push_back(
      {cx(left), cy(row(bar_top)), cx(right), cy(row(bar_bottom)), 0.27f, 0.29f, 0.34f});
  const double played = left + bar_fraction(c.tick, c.ticks) * span;
  strip.boxes.push_back(
      {cx(left), cy(row(bar_top)), cx(played), cy(row(bar_bottom)), 0.22f, 0.45f, 0.85f});
  if (c.input_ticks != nullptr)
    for (const std::size_t t : *c.input_ticks) {
      const double x = left + bar_fraction(t, c.ticks) * span;
      strip.boxes.push_back(
          {cx(x - 0.5), cy(row(bar_top - 2)), cx(x + 0.5), cy(row(bar_top)), 1.0f, 0.6f, 0.15f});
    }
  strip.boxes.push_back(
      {cx(played - 1), cy(row(bar_top - 2)), cx(played + 1), cy(row(bar_bottom)), 1, 1, 1});

  // The energy curve over the bar, one point a tick played.
  if (c.energies != nullptr && !c.energies->empty() && c.ticks > 0) {
    const auto [least, most] = std::minmax_element(c.energies->begin(), c.energies->end());
    // One pixel inside the bar; pixel rows grow downward, so low is the larger number.
    const double low = row(bar_bottom) - 1, high = row(bar_top) + 1;
    for (std::size_t t = 0; t < c.energies->size(); ++t) {
      // Equal energies would divide by zero, so they run along the middle.
      const double v = (*c.energies)[t];
      const double y =
          *most > *least ? low - (v - *least) / (*most - *least) * (low - high) : (low + high) / 2;
      strip.curve.push_back(cx(left + bar_fraction(t, c.ticks) * span));
      strip.curve.push_back(cy(y));
    }
  }
  strip.text_x = cx(left);
  strip.text_y = cy(row(text_baseline));
}

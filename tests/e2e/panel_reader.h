// Reads the control panel back from the bar window's pixels. The panel's
// font is fixed-width and every text starts at a known pixel, so each 9-pixel
// cell is compared exactly with the glyphs that the glyph probe draws with the
// same font at the same rows.
#pragma once

#include <array>
#include <string>

#include "x_session.h"

namespace panel_reader {

constexpr int row_count = 12;
// Left edges of the columns in the 300-pixel-wide bar window.
constexpr int marker_x = 0;
constexpr int name_x = 15;
constexpr int value_x = 165;
constexpr int key_x = 225;

class glyphs {
 public:
  // Runs the glyph probe at `probe_path` on `x`, captures its window and ends
  // it. Throws std::runtime_error if the probe's window or its complete glyph
  // rows do not show, each within `limit`.
  static glyphs capture(const xharness::x_session& x, const std::string& probe_path,
                        std::chrono::milliseconds limit);

  // The `n` characters of `row` from pixel `x0`, each cell compared only on
  // its columns left of `x_end`, so that a neighbouring column's text does
  // not disturb it. A blank cell reads ' ', a cell that matches no glyph, or
  // more than one, '?'.
  std::string read(const xharness::image& panel, int row, int x0, int n, int x_end) const;

 private:
  struct band {
    int top, bottom;  // pixel rows [top, bottom) that hold the row's glyphs
  };
  bool matches(const xharness::image& panel, int row, int x0, int glyph, int columns) const;

  std::array<band, row_count> bands_{};
  xharness::image probe_;
};

// What each cell of the panel shows, trailing blanks removed.
struct table {
  std::array<std::string, row_count> marker, name, value, key;
};
table read_table(const glyphs& g, const xharness::image& panel);

}  // namespace panel_reader

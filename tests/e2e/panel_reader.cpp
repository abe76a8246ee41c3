/*
 * Turns panel pixels into text by exact comparison with a reference picture. The capture step
 * starts the probe program, finds the pixel band of each text row and keeps that picture. Reading
 * then tests each cell against every glyph in the same band, so panel and probe must draw a row at
 * the same height. Only white or not white counts.
 */
#include "panel_reader.h"

#include <algorithm>
#include <stdexcept>

#include "glyph_alphabet.h"

namespace panel_reader {

using xharness::image;
using xharness::white;

namespace {
constexpr int glyph_count = sizeof glyph_alphabet::text - 1;
constexpr int w = glyph_alphabet::cell_width;

bool row_has_ink(const image& img, int y) {
  for (int x = 0; x < img.width; ++x)
    if (img.at(x, y) == white) return true;
  return false;
}

std::string trimmed(std::string s) {
  // For an all-blank string the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
}  // namespace

glyphs glyphs::capture(const xharness::x_session& x, const std::string& probe_path,
                       std::chrono::milliseconds limit) {
  xharness::process probe = x.launch(probe_path);
  const Window win = x.wait_window("glyph probe", limit);
  glyphs g;
  // The rows are the runs of pixel rows with ink, one per panel row; the
  // probe is complete once all twelve are there.
  const auto complete = [&] {
    std::optional<image> img = x.capture(win);
    if (!img) return false;
    int rows = 0;
    for (int y = 0; y < img->height; ++y) {
      if (!row_has_ink(*img, y)) continue;
      // Ink in the row above means a band is already open, so rows is at least 1 here.
      if (y > 0 && row_has_ink(*img, y - 1)) {
        g.bands_[rows - 1].bottom = y + 1;
      } else {
        // A thirteenth run would write past the array; this attempt fails and the wait polls
        // again.
        if (rows == row_count) return false;
        g.bands_[rows++] = band{y, y + 1};
      }
    }
    g.probe_ = std::move(*img);
    return rows == row_count;
  };
  const bool ready = win != None && xharness::wait_until(complete, limit);
  probe.kill();
  if (!ready) throw std::runtime_error("the glyph probe showed no complete glyph rows");
  return g;
}

bool glyphs::matches(const image& panel, int row, int x0, int glyph, int columns) const {
  const band& b = bands_[row];
  for (int y = b.top; y < b.bottom; ++y)
    for (int c = 0; c < columns; ++c)
      if ((panel.at(x0 + c, y) == white) != (probe_.at(glyph * w + c, y) == white)) return false;
  return true;
}

std::string glyphs::read(const image& panel, int row, int x0, int n, int x_end) const {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const int left = x0 + i * w;
    // The 17th name cell starts at 15 + 16 * 9 = 159, so only 6 columns are compared before 165.
    int columns = std::min({w, x_end - left, panel.width - left});
    char found = '?';
    int hits = 0;
    for (int gi = 0; columns > 0 && gi < glyph_count; ++gi) {
      if (matches(panel, row, left, gi, columns)) {
        found = glyph_alphabet::text[gi];
        ++hits;
      }
    }
    // Clipped cells can fit several glyphs; such a tie reads as '?' rather than the last match.
    text += hits == 1 ? found : '?';
  }
  return text;
}

table read_table(const glyphs& g, const image& panel) {
  table t;
  for (int r = 0; r < row_count; ++r) {
    t.marker[r] = trimmed(g.read(panel, r, marker_x, 1, name_x));
    // The longest names, 17 characters, reach 3 pixels into the value
    // column; the longest values run on into the key column.
    t.name[r] = trimmed(g.read(panel, r, name_x, 17, value_x));
    t.value[r] = trimmed(g.read(panel, r, value_x, 6, key_x));
    t.key[r] = trimmed(g.read(panel, r, key_x, 8, panel.width));
  }
  return t;
}

}  // namespace panel_reader

/*
 * Builds the frame's discs and panel texts afresh from the present state and passes them to the
 * page's script functions, the panel's one text at a time.
 */
#include "web/canvas.h"

#include <emscripten/html5.h>

#include <cmath>
#include <vector>

#include "view/disc_batch.h"
#include "view/panel.h"

extern "C" {
// canvas.js
void qw_draw_discs(const double* vertices, const float* colors, const int* firsts,
                   const int* counts, int discs);
void qw_clear_panel();
void qw_panel_text(double x, double y, const char* text);
}

namespace {
disc_batch batch;  // kept between frames, so its arrays keep their capacity

int scene_size(bool wide) {
  double w = 0, h = 0;
  emscripten_get_element_css_size("#quarkwell", &w, &h);
  // CSS sizes can be fractional: 640.5 becomes 641.
  return static_cast<int>(std::lround(wide ? w : h));
}
}  // namespace

int scene_width() { return scene_size(true); }
int scene_height() { return scene_size(false); }

void draw_frame() {
  build_disc_batch(batch);
  // These pointers reach into the batch's own arrays, which the next build_disc_batch refills and
  // may move.
  qw_draw_discs(batch.vertices.data(), batch.colors.data(), batch.firsts.data(),
                batch.counts.data(), static_cast<int>(batch.firsts.size()));
  qw_clear_panel();
  static std::vector<panel_item> items;  // keeps its capacity between frames
  panel_items(items);
  // A number's string lives only until its call returns.
  for (const panel_item& it : items)
    qw_panel_text(it.x, it.y, it.is_number ? whole_number_text(it.value).c_str() : it.text);
}

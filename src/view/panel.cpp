#include "view/panel.h"

#include <climits>
#include <cmath>

#include "world/energy.h"
#include "world/quantities.h"
#include "world/state.h"

namespace {
constexpr double marker_x = -1.0;
constexpr double name_x = -0.9;
constexpr double value_x = 0.1;
constexpr double key_x = 0.5;
constexpr double row_y[12] = {0.833,  0.666,  0.5,  0.333,  0.166,  0.0,
                              -0.166, -0.333, -0.5, -0.666, -0.833, -1.0};

// Shown in the value cells of the particle rows while no particle exists.
constexpr const char* no_value = "-";

constexpr int energy_row = 11;
}  // namespace

double panel_row_y(int row) { return row_y[row]; }

std::size_t panel_items(panel_item* items) {
  std::size_t n = 0;
  auto text = [&](double x, double y, const char* t) {
    items[n++] = panel_item{x, y, false, 0, t};
  };
  text(name_x, row_y[0], "NAME");
  text(value_x, row_y[0], "VALUE");
  text(key_x, row_y[0], "KEY");
  // Each quantity's rows, top to bottom, its value divided by its step.
  for (int row = 1; row < energy_row; ++row) {
    for (const quantity& q : quantities) {
      for (int c = 0; c < q.components; ++c) {
        if (q.row[c] != row) continue;
        const double y = row_y[row];
        text(name_x, y, q.label[c]);
        if (const double* v = quantity_value(q, c, cur_particle))
          items[n++] = panel_item{value_x, y, true, *v / q.step, nullptr};
        else
          text(value_x, y, no_value);
        if (c == 0) text(key_x, y, q.key_label);
        if (q.mode == cur_mode) text(marker_x, y, "*");
      }
    }
  }
  text(name_x, row_y[energy_row], "total energy:");
  items[n++] = panel_item{value_x, row_y[energy_row], true, total_energy() * 100000.0, nullptr};
  return n;
}

std::string whole_number_text(double value) {
  const double r = std::floor(value + 0.5);
  // Compare as doubles before converting: converting a double outside the
  // int range is undefined. NaN fails both comparisons.
  int n = INT_MIN;
  if (r >= static_cast<double>(INT_MIN) && r <= static_cast<double>(INT_MAX))
    n = static_cast<int>(r);
  return std::to_string(n);
}

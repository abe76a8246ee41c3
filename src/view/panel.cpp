#include "view/panel.h"

#include <algorithm>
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

// Shown in the value cells of the particle rows while no particle exists.
constexpr const char* no_value = "-";
}  // namespace

// Baselines a sixth of the window's clip height apart from 0.833 down, each
// cut to three decimals (0.833, 0.666, ..., -0.166, ..., -1.0).
double panel_row_y(int row) { return std::trunc((5 - row) * 1000.0 / 6) / 1000; }

int panel_energy_row() {
  int last = 0;
  for (const quantity& q : quantities)
    for (int c = 0; c < q.components; ++c) last = std::max(last, q.row[c]);
  return last + 1;
}

void panel_items(std::vector<panel_item>& items) {
  items.clear();
  auto text = [&](double x, double y, panel_role role, int mode, int c, const char* t) {
    items.push_back(panel_item{x, y, role, mode, c, false, 0, t});
  };
  const double top = panel_row_y(0);
  text(name_x, top, panel_role::heading, -1, 0, "NAME");
  text(value_x, top, panel_role::heading, -1, 0, "VALUE");
  text(key_x, top, panel_role::heading, -1, 0, "KEY");
  // Each quantity's rows, top to bottom, its value divided by its step.
  const int energy_row = panel_energy_row();
  for (int row = 1; row < energy_row; ++row) {
    for (const quantity& q : quantities) {
      for (int c = 0; c < q.components; ++c) {
        if (q.row[c] != row) continue;
        const double y = panel_row_y(row);
        const int mode = mode_of(q);
        text(name_x, y, panel_role::label, mode, c, q.label[c]);
        if (const double* v = quantity_value(q, c, cur_particle))
          items.push_back(
              panel_item{value_x, y, panel_role::value, mode, c, true, *v / q.step, nullptr});
        else
          text(value_x, y, panel_role::value, mode, c, no_value);
        if (c == 0) text(key_x, y, panel_role::key, mode, c, q.key_label);
        if (mode == cur_mode) text(marker_x, y, panel_role::marker, mode, c, "*");
      }
    }
  }
  const double bottom = panel_row_y(energy_row);
  text(name_x, bottom, panel_role::energy_label, -1, 0, "total energy:");
  items.push_back(panel_item{value_x, bottom, panel_role::energy_value, -1, 0, true,
                             total_energy() * 100000.0, nullptr});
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

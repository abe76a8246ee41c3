#include "view/panel.h"

#include <climits>
#include <cmath>

#include "common/vector.h"
#include "world/state.h"

namespace {
constexpr double marker_x = -1.0;
constexpr double name_x = -0.9;
constexpr double value_x = 0.1;
constexpr double key_x = 0.5;
constexpr double row_y[12] = {0.833,  0.666,  0.5,  0.333,  0.166,  0.0,
                              -0.166, -0.333, -0.5, -0.666, -0.833, -1.0};

struct row {
  const char* name;
  const char* key;  // null: no key letter on this row
  int mode;         // -1: never marked
};
constexpr row rows[12] = {
    {"NAME", "KEY", -1},
    {"x velocity:", "V", mode_velocity},
    {"y velocity:", nullptr, mode_velocity},
    {"mass:", "M", mode_mass},
    {"charge:", "C", mode_charge},
    {"elacity:", "E", mode_elacity},
    {"horiz gravity:", "G", mode_gravity},
    {"vertical gravity:", nullptr, mode_gravity},
    {"surface friction:", "F", mode_drag},
    {"wall friction:", "W", mode_wall_friction},
    {"cursor attract:", "A", mode_cursor_attract},
    {"total energy:", nullptr, -1},
};

// Shown in the value cells of the particle rows while no particle exists.
constexpr const char* no_value = "-";

// Row i's quantity in units of its arrow-key step. Rows 1 to 5 read the
// selected particle, so they are asked only while there is one.
double row_value(int i) {
  const particle* s = cur_particle;
  switch (i) {
    case 1: return s->vel_x / vel_inc;
    case 2: return s->vel_y / vel_inc;
    case 3: return s->mass / mass_inc;
    case 4: return s->charge / charge_inc;
    case 5: return s->elacity / elacity_inc;
    case 6: return acc_x / acc_inc;
    case 7: return acc_y / acc_inc;
    case 8: return drag / drag_inc;
    case 9: return wall_friction / w_f_inc;
    case 10: return cursor_vel / cursor_vel_inc;
    default: return total_energy() * 100000.0;
  }
}
}  // namespace

std::size_t panel_items(panel_item* items) {
  std::size_t n = 0;
  auto text = [&](double x, double y, const char* t) {
    items[n++] = panel_item{x, y, false, 0, t};
  };
  for (int i = 0; i < 12; ++i) {
    const double y = row_y[i];
    text(name_x, y, rows[i].name);
    if (i == 0)
      text(value_x, y, "VALUE");
    else if (i <= 5 && cur_particle == nullptr)
      text(value_x, y, no_value);
    else
      items[n++] = panel_item{value_x, y, true, row_value(i), nullptr};
    if (rows[i].key != nullptr) text(key_x, y, rows[i].key);
    if (rows[i].mode == cur_mode) text(marker_x, y, "*");
  }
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

double total_energy() {
  double e = 0;
  for (const particle& p : particles) {
    e = e + square(magnitude(p.vel_x, p.vel_y));
    e = e - (acc_x + acc_x) * p.x;
    e = e - (acc_y + acc_y) * p.y;
  }
  return e;
}

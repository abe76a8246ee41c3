// The quantities the arrow keys adjust, in one table that drives the
// keyboard (the letter chooses the mode), the arrow keys (which variables,
// by which step, what follows a change), the panel (labels, rows, key
// letter) and the help's list of letters. A new quantity is its variable and
// one more row here.
#pragma once

#include <iterator>

#include "physics/particle.h"
#include "world/state.h"

struct quantity {
  unsigned char key;  // the lower-case letter that selects the mode
  double step;        // one arrow press; also the unit the panel shows it in
  bool of_particle;   // a field of the selected particle, not a world parameter
  int components;     // 1, or 2 for an (x, y) pair
  // The variables: world parameters by address, or fields of the selected
  // particle; for a pair, x first.
  double* world[2];
  double particle::*field[2];
  // Follows each change of a particle quantity (its colour), or null.
  void (particle::*after)();
  // Panel rows (from 1, each row once) and labels, x first; the key letter
  // shows on the first row.
  int row[2];
  const char* label[2];
  const char* key_label;
};

// Indexed by mode: a quantity's place in the table is the cur_mode value
// that chooses it.
inline constexpr quantity quantities[] = {
    {'v',
     vel_inc,
     true,
     2,
     {nullptr, nullptr},
     {&particle::vel_x, &particle::vel_y},
     nullptr,
     {1, 2},
     {"x velocity:", "y velocity:"},
     "V"},
    {'g',
     acc_inc,
     false,
     2,
     {&acc_x, &acc_y},
     {nullptr, nullptr},
     nullptr,
     {6, 7},
     {"horiz gravity:", "vertical gravity:"},
     "G"},
    {'m',
     mass_inc,
     true,
     1,
     {nullptr, nullptr},
     {&particle::mass, nullptr},
     nullptr,
     {3, 0},
     {"mass:", nullptr},
     "M"},
    {'c',
     charge_inc,
     true,
     1,
     {nullptr, nullptr},
     {&particle::charge, nullptr},
     &particle::charge_color,
     {4, 0},
     {"charge:", nullptr},
     "C"},
    {'w',
     w_f_inc,
     false,
     1,
     {&wall_friction, nullptr},
     {nullptr, nullptr},
     nullptr,
     {9, 0},
     {"wall friction:", nullptr},
     "W"},
    {'f',
     drag_inc,
     false,
     1,
     {&drag, nullptr},
     {nullptr, nullptr},
     nullptr,
     {8, 0},
     {"surface friction:", nullptr},
     "F"},
    {'e',
     elacity_inc,
     true,
     1,
     {nullptr, nullptr},
     {&particle::elacity, nullptr},
     &particle::elacity_color,
     {5, 0},
     {"elacity:", nullptr},
     "E"},
    {'a',
     cursor_vel_inc,
     false,
     1,
     {&cursor_vel, nullptr},
     {nullptr, nullptr},
     nullptr,
     {10, 0},
     {"cursor attract:", nullptr},
     "A"},
};

constexpr int quantity_count = static_cast<int>(std::size(quantities));

// Each named mode is the place of its letter's row, and there is a name for
// every row.
static_assert(quantities[mode_velocity].key == 'v');
static_assert(quantities[mode_gravity].key == 'g');
static_assert(quantities[mode_mass].key == 'm');
static_assert(quantities[mode_charge].key == 'c');
static_assert(quantities[mode_wall_friction].key == 'w');
static_assert(quantities[mode_drag].key == 'f');
static_assert(quantities[mode_elacity].key == 'e');
static_assert(quantities[mode_cursor_attract].key == 'a');
static_assert(mode_cursor_attract + 1 == quantity_count);

// The cur_mode value that chooses `q`, an element of the table.
int mode_of(const quantity& q);

// The quantity of the present mode.
const quantity& current_quantity();
// The quantity whose letter is `key`, or null.
const quantity* quantity_for_key(unsigned char key);
// Component c (0 or 1) of `q`: the world parameter, or the field of `s`.
// Null for a particle quantity when there is no selected particle.
double* quantity_value(const quantity& q, int c, particle* s);

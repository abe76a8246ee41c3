// The eight quantities the arrow keys adjust, in one table that drives the
// keyboard (the letter chooses the mode), the arrow keys (which variables,
// by which step, what follows a change) and the panel (labels, rows, key
// letter). A new quantity is one more row here and one more mode.
#pragma once

#include "physics/particle.h"

struct quantity {
  int mode;           // the cur_mode value that chooses it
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
  // Panel rows (1 to 10) and labels, x first; the key letter shows on the
  // first row.
  int row[2];
  const char* label[2];
  const char* key_label;
};

constexpr int quantity_count = 8;
// Indexed by mode.
extern const quantity quantities[quantity_count];

// The quantity of the present mode.
const quantity& current_quantity();
// The quantity whose letter is `key`, or null.
const quantity* quantity_for_key(unsigned char key);
// Component c (0 or 1) of `q`: the world parameter, or the field of `s`.
// Null for a particle quantity when there is no selected particle.
double* quantity_value(const quantity& q, int c, particle* s);

/*
 * Looks up rows of the quantities table by mode, by key, and by the variable they adjust.
 */
#include "world/quantities.h"

#include "world/state.h"

// Works by address, so `q` must be the table's own element; a copy would give a meaningless
// number.
int mode_of(const quantity& q) { return static_cast<int>(&q - quantities); }

const quantity& current_quantity() { return quantities[cur_mode]; }

const quantity* quantity_for_key(unsigned char key) {
  for (const quantity& q : quantities)
    if (q.key == key) return &q;
  return nullptr;
}

double* quantity_value(const quantity& q, int c, particle* s) {
  if (!q.of_particle) return q.world[c];
  // `c` must be below q.components, as the unused second field is null.
  return s == nullptr ? nullptr : &(s->*q.field[c]);
}

/*
 * Sums speed squared less twice gravity times position: speed 3 at x = 1, with acc_x = 2 and acc_y
 * = 0, gives 9 - 4 = 5.
 */
#include "world/energy.h"

#include "common/geometry.h"
#include "world/state.h"

double total_energy() {
  double e = 0;
  for (const particle& p : particles) {
    e = e + square(magnitude(p.vel_x, p.vel_y));
    e = e - (acc_x + acc_x) * p.x;
    e = e - (acc_y + acc_y) * p.y;
  }
  return e;
}

/*
 * Visits all pairs in a plain double loop and changes the particles in place, so list order
 * affects the result.
 */
#include <iterator>

#include "common/geometry.h"
#include "physics/pairs.h"

void interact_pair(particle& a, particle& b) {
  const double d = distance(a.x, a.y, b.x, b.y);
  const double r = a.radius() + b.radius();
  if (r > d) {
    const particle a1 = a, b1 = b;
    a.collide(b1, older_tie_x);
    b.collide(a1, newer_tie_x);
    // With an overlap of 0.02, a moves 0.01; without the copy, b would see only 0.01 left and move
    // 0.005.
    const particle a2 = a, b2 = b;
    a.move_from(b2, older_tie_x);
    b.move_from(a2, newer_tie_x);
  }
  const particle a3 = a, b3 = b;
  a.magnetic_effect(b3);
  b.magnetic_effect(a3);
}

void interact_pairs_reference(std::list<particle>& ps) {
  for (auto a = ps.begin(); a != ps.end(); ++a)
    for (auto b = std::next(a); b != ps.end(); ++b) interact_pair(*a, *b);
}

#include "common/geometry.h"

#include <cmath>

double argument(double x, double y) {
  // atan2 gives -pi or pi for signed zeros; the zero vector has angle 0.
  if (x == 0 && y == 0) return 0;
  return std::atan2(y, x);
}

double rect_x(double r, double angle) { return r * std::cos(angle); }

double rect_y(double r, double angle) { return r * std::sin(angle); }

#include "common/geometry.h"

#include <cmath>

double distance(double x1, double y1, double x2, double y2) {
  return std::sqrt(square(x1 - x2) + square(y1 - y2));
}

double magnitude(double x, double y) { return std::sqrt(square(x) + square(y)); }

double argument(double x, double y) {
  // atan2 gives -pi or pi for signed zeros; the zero vector has angle 0.
  if (x == 0 && y == 0) return 0;
  return std::atan2(y, x);
}

double rect_x(double r, double angle) { return r * std::cos(angle); }

double rect_y(double r, double angle) { return r * std::sin(angle); }

double square(double x) { return x * x; }

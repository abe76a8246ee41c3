// Plane geometry for the particles and the pointer: free functions over
// doubles, with points and offsets passed as separate x and y values.
#pragma once

#include <cmath>

// Inline, as the pair loop measures a distance for every candidate pair.
inline double square(double x) { return x * x; }
inline double distance(double x1, double y1, double x2, double y2) {
  return std::sqrt(square(x1 - x2) + square(y1 - y2));
}
inline double magnitude(double x, double y) { return std::sqrt(square(x) + square(y)); }
// Angle of (x, y) in radians, -pi to pi; argument(0, 0) is 0. Note the order:
// x first, unlike atan2.
double argument(double x, double y);
double rect_x(double r, double angle);
double rect_y(double r, double angle);

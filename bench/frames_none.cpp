/*
 * Prints one line in place of the frame table's measurements.
 */
#include <cstdio>

#include "frames.h"

void frame_table(const std::vector<int>&, bool) {
  std::printf("\nframe: not measured (built without the GLUT program, QUARKWELL_APP=OFF)\n");
}

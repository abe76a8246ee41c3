/*
 * Prints a note instead of measuring and still reports success.
 */
#include <cstdio>

#include "export_speed.h"

bool export_table(const char*) {
  std::printf("export: not measured (built without the GLUT program, QUARKWELL_APP=OFF)\n");
  return true;
}

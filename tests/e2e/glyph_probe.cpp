// Draws the panel's alphabet at the start of each of the panel's twelve rows,
// with the panel's font, colour and clip coordinates, in a window of the bar
// window's height. The end-to-end tests capture it as glyph templates and
// read the real panel back by exact comparison.
#include <GL/freeglut.h>

#include "glyph_alphabet.h"

namespace {
void draw() {
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  for (float y : glyph_alphabet::row_y) {
    glRasterPos2f(-1.0f, y);
    glutBitmapString(GLUT_BITMAP_9_BY_15,
                     reinterpret_cast<const unsigned char*>(glyph_alphabet::text));
  }
  glFlush();
}
}  // namespace

int main() {
  int argc = 1;
  char name[] = "glyph_probe";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitWindowSize(glyph_alphabet::probe_width, glyph_alphabet::probe_height);
  // Below the program's draw window, clear of both its windows, so that
  // nothing covers it while it is captured.
  glutInitWindowPosition(0, 820);
  glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE);
  glutCreateWindow("glyph probe");
  glutDisplayFunc(draw);
  glutMainLoop();
  return 0;
}

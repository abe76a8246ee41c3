/*
 * Draws the boxes in list order, then the curve as one connected line.
 */
#include "gl/time_strip_gl.h"

#include <GL/gl.h>

void draw_time_strip_gl(const time_strip& strip) {
  for (const time_strip::box& b : strip.boxes) {
    glColor3f(b.red, b.green, b.blue);
    glRectd(b.x0, b.y0, b.x1, b.y1);
  }
  // The curve holds x and y in turn, so four values make one segment.
  if (strip.curve.size() < 4) return;
  glColor3fv(strip.curve_color);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_DOUBLE, 0, strip.curve.data());
  glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(strip.curve.size() / 2));
  glDisableClientState(GL_VERTEX_ARRAY);
}

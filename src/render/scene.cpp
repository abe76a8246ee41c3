/*
 * Draws the particles in the current GLUT window, then has the panel drawn in the bar window.
 */
#include "render/scene.h"

#include <GL/freeglut.h>

#include <cmath>

#include "app/state.h"
#include "render/text.h"

void circle(double x, double y, double radius, int count) {
  glBegin(GL_POLYGON);
  for (int i = 0; i < count; ++i) {
    // Slightly less than 2 pi, as the vertices have always been placed.
    const double angle = (i * 6.28318530717958) / count;
    glVertex2d(std::cos(angle) * radius + x, std::sin(angle) * radius + y);
  }
  glEnd();
}

void draw() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const particle& p : particles) {
    glColor3f(static_cast<float>(p.color[0]), static_cast<float>(p.color[1]),
              static_cast<float>(p.color[2]));
    circle(p.x, p.y, p.radius(), 20);
    // Selection is by address, so a particle with equal values does not match.
    if (&p == cur_particle) {
      glColor3f(1, 1, 1);
      circle(p.x, p.y, p.radius() / 2.0, 20);
    }
  }
  glutSetWindow(BAR_WINDOW);
  draw_panel();
  // The swap acts on the current window, so the draw window must be made current again first.
  glutSetWindow(DRAW_WINDOW);
  glutSwapBuffers();
}

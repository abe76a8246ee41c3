#include "glut/scene.h"

#include <GL/freeglut.h>

#include "gl/scene_gl.h"
#include "glut/bar_window.h"
#include "glut/windows.h"
#include "view/disc_batch.h"
#include "world/frame_due.h"

namespace {
disc_batch batch;  // kept between frames, so its arrays keep their capacity
}  // namespace

void draw() {
  draw_scene_gl(batch);
  glutSetWindow(BAR_WINDOW);
  draw_panel();
  glutSetWindow(DRAW_WINDOW);
  glutSwapBuffers();
  frame_drawn();
}

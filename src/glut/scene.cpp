#include "glut/scene.h"

// glMultiDrawArrays is OpenGL 1.4, declared only on request.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>

#include <type_traits>

#include "glut/bar_window.h"
#include "glut/windows.h"
#include "view/disc_batch.h"
#include "world/frame_due.h"
#include "world/state.h"

static_assert(std::is_same_v<GLint, int> && std::is_same_v<GLsizei, int>,
              "the disc batch's firsts and counts go to GL as they are");

namespace {
disc_batch batch;  // kept between frames, so its arrays keep their capacity
}  // namespace

// The discs go to the renderer in one call, as the core built them.
void draw() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  build_disc_batch(batch);
  if (!batch.firsts.empty()) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_DOUBLE, 0, batch.vertices.data());
    glColorPointer(3, GL_FLOAT, 0, batch.colors.data());
    glMultiDrawArrays(GL_POLYGON, batch.firsts.data(), batch.counts.data(),
                      static_cast<GLsizei>(batch.firsts.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  glutSetWindow(BAR_WINDOW);
  draw_panel();
  glutSetWindow(DRAW_WINDOW);
  glutSwapBuffers();
  frame_drawn();
}

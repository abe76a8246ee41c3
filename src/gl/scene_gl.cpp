#include "gl/scene_gl.h"

// glMultiDrawArrays is OpenGL 1.4, declared only on request.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <type_traits>

static_assert(std::is_same_v<GLint, int> && std::is_same_v<GLsizei, int>,
              "the disc batch's firsts and counts go to GL as they are");

void prepare_scene_gl() { glClearColor(1, 1, 1, 1); }

// The discs go to the renderer in one call, as the core built them.
void draw_scene_gl(disc_batch& batch) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  build_disc_batch(batch);
  if (batch.firsts.empty()) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_DOUBLE, 0, batch.vertices.data());
  glColorPointer(3, GL_FLOAT, 0, batch.colors.data());
  glMultiDrawArrays(GL_POLYGON, batch.firsts.data(), batch.counts.data(),
                    static_cast<GLsizei>(batch.firsts.size()));
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

#include "glut/scene.h"

#include <GL/freeglut.h>

#include "gl/scene_gl.h"
#include "gl/time_strip_gl.h"
#include "glut/bar_window.h"
#include "glut/windows.h"
#include "record/session.h"
#include "view/disc_batch.h"
#include "view/time_strip.h"
#include "world/frame_due.h"

namespace {
disc_batch batch;  // kept between frames, so its arrays keep their capacity
time_strip strip;

// While the session is replayed, the time strip over the scene's bottom
// edge; live, the scene alone.
void draw_time_strip() {
  if (!session_replaying()) return;
  const std::string title = session_title();
  const std::string prefix = "Quarkwell: ";
  time_strip_content c;
  c.tick = session_tick();
  c.ticks = session_ticks();
  c.input_ticks = &session_input_ticks();
  c.energies = &session_energies();
  c.text = title.rfind(prefix, 0) == 0 ? title.substr(prefix.size()) : title;
  build_time_strip(strip, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), c);
  draw_time_strip_gl(strip);
  glColor3fv(strip.text_color);
  glRasterPos2d(strip.text_x, strip.text_y);
  glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(strip.text.c_str()));
}
}  // namespace

void draw() {
  draw_scene_gl(batch);
  draw_time_strip();
  glutSetWindow(BAR_WINDOW);
  draw_panel();
  glutSetWindow(DRAW_WINDOW);
  glutSwapBuffers();
  frame_drawn();
}

// Entry point: the two windows, the first particle, every callback, the
// first tick, then the GLUT main loop for the rest of the program's life.
#include <GL/freeglut.h>

#include "glut/scene.h"
#include "input/arrows.h"
#include "input/codes.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "world/host.h"
#include "world/spawn.h"
#include "world/state.h"
#include "world/tick.h"

static_assert(key_left == GLUT_KEY_LEFT && key_up == GLUT_KEY_UP && key_right == GLUT_KEY_RIGHT &&
                  key_down == GLUT_KEY_DOWN,
              "arrow key codes");
static_assert(button_left == GLUT_LEFT_BUTTON && button_middle == GLUT_MIDDLE_BUTTON &&
                  button_right == GLUT_RIGHT_BUTTON,
              "mouse button codes");
static_assert(state_down == GLUT_DOWN && state_up == GLUT_UP, "mouse states");

namespace {
// Asks for the draw window by id rather than trusting whichever window GLUT
// left current; the draw window is the one that should be current anyway.
int draw_window_size(GLenum what) {
  glutSetWindow(DRAW_WINDOW);
  return glutGet(what);
}
int glut_draw_width() { return draw_window_size(GLUT_WINDOW_WIDTH); }
int glut_draw_height() { return draw_window_size(GLUT_WINDOW_HEIGHT); }
void glut_arm_tick(int ms) { glutTimerFunc(static_cast<unsigned>(ms), instant, 0); }

// freeglut stops a program whose window has no display callback; the bar
// window is painted by every frame of draw, so this one does nothing.
void bar_display() {}
}  // namespace

int main() {
  // No command-line option reaches GLUT.
  int argc = 1;
  char name[] = "quarkwell";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  host = host_api{glut_draw_width, glut_draw_height, glut_arm_tick};

  glutInitWindowSize(width, height);
  glutInitWindowPosition(10, 10);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  DRAW_WINDOW = glutCreateWindow("Quarkwell");

  glutInitWindowSize(300, bar_height);
  glutInitWindowPosition(width + 20, 10);
  glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE);
  BAR_WINDOW = glutCreateWindow("Tardomere");
  glutDisplayFunc(bar_display);

  glutSetWindow(DRAW_WINDOW);
  glutPopWindow();

  spawn_particle(0, 0);

  glClearColor(1, 1, 1, 1);

  glutDisplayFunc(draw);
  glutMouseFunc(click);
  glutPassiveMotionFunc(glide);
  glutSpecialFunc(specKeyPress);
  glutKeyboardFunc(keyPress);
  glutIdleFunc(draw);
  host.arm_tick(delay);
  glutMainLoop();
  return 0;
}

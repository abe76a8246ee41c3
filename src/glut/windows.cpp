/*
 * GLUT's size, position and display mode settings apply to windows created afterwards, so each
 * group comes before its glutCreateWindow, which also makes the new window current for the calls
 * that follow.
 */
#include "glut/windows.h"

#include <GL/freeglut.h>

#include "world/state.h"

int DRAW_WINDOW = 0;
int BAR_WINDOW = 0;

void open_windows(void (*bar_display)()) {
  glutInitWindowSize(width, height);
  glutInitWindowPosition(10, 10);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  DRAW_WINDOW = glutCreateWindow("Quarkwell");

  glutInitWindowSize(300, bar_height);
  glutInitWindowPosition(width + 20, 10);
  glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE);
  BAR_WINDOW = glutCreateWindow("Tardomere");
  // freeglut stops a program whose window has no display callback.
  glutDisplayFunc(bar_display);

  glutSetWindow(DRAW_WINDOW);
  glutPopWindow();
}

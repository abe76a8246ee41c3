#include "glut/bar_window.h"

#include <GL/freeglut.h>

#include <vector>

#include "view/panel.h"

void add_text(double x, double y, const char* text) {
  glRasterPos2f(static_cast<float>(x), static_cast<float>(y));
  glutBitmapString(GLUT_BITMAP_9_BY_15, reinterpret_cast<const unsigned char*>(text));
}

void add_text(double x, double y, double value) {
  add_text(x, y, whole_number_text(value).c_str());
}

void draw_panel() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // White before any raster position: the position latches the colour.
  glColor3f(1, 1, 1);
  static std::vector<panel_item> items;  // keeps its capacity between frames
  panel_items(items);
  for (const panel_item& it : items) {
    if (it.is_number)
      add_text(it.x, it.y, it.value);
    else
      add_text(it.x, it.y, it.text);
  }
}

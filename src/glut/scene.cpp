#include "glut/scene.h"

// glMultiDrawArrays is OpenGL 1.4, declared only on request.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>

#include <cmath>
#include <vector>

#include "glut/text.h"
#include "world/state.h"

namespace {
// Vertex i of a polygon of `count` vertices sits at angle
// i * 6.28318530717958 / count (slightly less than 2 pi, as the vertices
// have always been placed); its cosine and sine depend only on i and count,
// so they are computed once per count.
struct unit_polygon {
  int count = -1;
  std::vector<double> cos, sin;
};

const unit_polygon& unit(int count) {
  static unit_polygon u;
  if (u.count != count) {
    u.count = count;
    u.cos.clear();
    u.sin.clear();
    for (int i = 0; i < count; ++i) {
      const double angle = (i * 6.28318530717958) / count;
      u.cos.push_back(std::cos(angle));
      u.sin.push_back(std::sin(angle));
    }
  }
  return u;
}

constexpr int disc_vertices = 20;

// The frame's discs as arrays: every vertex with its disc's colour, and each
// disc's first vertex and count. Kept between frames so that a frame
// allocates nothing once they have grown.
std::vector<double> vertices;
std::vector<float> colors;
std::vector<GLint> firsts;
std::vector<GLsizei> counts;

void add_disc(double x, double y, double radius, float r, float g, float b) {
  const unit_polygon& u = unit(disc_vertices);
  firsts.push_back(static_cast<GLint>(vertices.size() / 2));
  counts.push_back(disc_vertices);
  for (int i = 0; i < disc_vertices; ++i) {
    vertices.push_back(u.cos[i] * radius + x);
    vertices.push_back(u.sin[i] * radius + y);
    colors.insert(colors.end(), {r, g, b});
  }
}
}  // namespace

void circle(double x, double y, double radius, int count) {
  const unit_polygon& u = unit(count);
  glBegin(GL_POLYGON);
  for (int i = 0; i < count; ++i) glVertex2d(u.cos[i] * radius + x, u.sin[i] * radius + y);
  glEnd();
}

// The discs go to the renderer in one call, as polygons in list order with
// the selection mark right after its particle, so later discs still cover
// earlier ones and their marks. The same vertices as one circle() each,
// with far less work per vertex in the GL.
void draw() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  vertices.clear();
  colors.clear();
  firsts.clear();
  counts.clear();
  for (const particle& p : particles) {
    // Colours are passed unclamped, as glColor3f would take them.
    add_disc(p.x, p.y, p.radius(), static_cast<float>(p.color[0]), static_cast<float>(p.color[1]),
             static_cast<float>(p.color[2]));
    if (&p == cur_particle) add_disc(p.x, p.y, p.radius() / 2.0, 1, 1, 1);
  }
  if (!firsts.empty()) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_DOUBLE, 0, vertices.data());
    glColorPointer(3, GL_FLOAT, 0, colors.data());
    glMultiDrawArrays(GL_POLYGON, firsts.data(), counts.data(),
                      static_cast<GLsizei>(firsts.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  glutSetWindow(BAR_WINDOW);
  draw_panel();
  glutSetWindow(DRAW_WINDOW);
  glutSwapBuffers();
}

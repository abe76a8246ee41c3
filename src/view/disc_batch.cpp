#include "view/disc_batch.h"

#include <cmath>

#include "world/state.h"

namespace {
// Vertex i of a disc sits at angle i * 6.28318530717958 / disc_vertices
// (2 pi to 14 digits), counter-clockwise from the point at angle 0; its
// cosine and sine are the same for every disc, so they are computed once.
struct unit_polygon {
  double cos[disc_vertices], sin[disc_vertices];
  unit_polygon() {
    for (int i = 0; i < disc_vertices; ++i) {
      const double angle = (i * 6.28318530717958) / disc_vertices;
      cos[i] = std::cos(angle);
      sin[i] = std::sin(angle);
    }
  }
};

void add_disc(disc_batch& b, double x, double y, double radius, float r, float g, float bl) {
  static const unit_polygon u;
  b.firsts.push_back(static_cast<int>(b.vertices.size() / 2));
  b.counts.push_back(disc_vertices);
  for (int i = 0; i < disc_vertices; ++i) {
    b.vertices.push_back(u.cos[i] * radius + x);
    b.vertices.push_back(u.sin[i] * radius + y);
    b.colors.insert(b.colors.end(), {r, g, bl});
  }
}
}  // namespace

void build_disc_batch(disc_batch& batch) {
  batch.vertices.clear();
  batch.colors.clear();
  batch.firsts.clear();
  batch.counts.clear();
  for (const particle& p : particles) {
    add_disc(batch, p.x, p.y, p.radius(), static_cast<float>(p.color[0]),
             static_cast<float>(p.color[1]), static_cast<float>(p.color[2]));
    // The selection is the very object, not one with equal fields.
    if (&p == cur_particle) add_disc(batch, p.x, p.y, p.radius() / 2.0, 1, 1, 1);
  }
}

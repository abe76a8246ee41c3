#include "view/disc_batch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "world_fixture.h"

namespace {
class frame_batch : public world {
 protected:
  disc_batch b;
  // Centre, radius and colour of disc d, read back from its vertices.
  double vx(int d, int v) const { return b.vertices[2 * (b.firsts[d] + v)]; }
  double vy(int d, int v) const { return b.vertices[2 * (b.firsts[d] + v) + 1]; }
  float color(int d, int c) const { return b.colors[3 * b.firsts[d] + c]; }
};

// Vertex i of a disc lies at angle i * 6.28318530717958 / 20 on its circle,
// counter-clockwise from (x + r, y); tolerance: a few ulps of the sum.
void expect_polygon(const disc_batch& b, int d, double x, double y, double r) {
  ASSERT_EQ(b.counts[d], disc_vertices);
  for (int i = 0; i < disc_vertices; ++i) {
    const double a = (i * 6.28318530717958) / disc_vertices;
    EXPECT_NEAR(b.vertices[2 * (b.firsts[d] + i)], std::cos(a) * r + x, 1e-15) << d << " " << i;
    EXPECT_NEAR(b.vertices[2 * (b.firsts[d] + i) + 1], std::sin(a) * r + y, 1e-15) << d << " " << i;
  }
}

TEST_F(frame_batch, start_up_particle_is_a_black_disc_with_its_white_mark) {
  add(0, 0);
  build_disc_batch(b);
  ASSERT_EQ(b.firsts, (std::vector<int>{0, 20}));
  EXPECT_EQ(b.vertices.size(), 2u * 40);
  EXPECT_EQ(b.colors.size(), 3u * 40);
  const double r = std::sqrt(0.005);
  expect_polygon(b, 0, 0, 0, r);
  expect_polygon(b, 1, 0, 0, r / 2);
  EXPECT_EQ(vx(0, 0), r);  // the first vertex on the x axis
  EXPECT_EQ(vy(0, 0), 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(color(0, c), 0.0f);
    EXPECT_EQ(color(1, c), 1.0f);
  }
}

// List order, the mark right after its own particle, colours unclamped, and
// the selection by address: an equal copy is not marked.
TEST_F(frame_batch, discs_in_list_order_with_the_mark_after_the_selected_one) {
  particle& a = add(-0.5, 0.5);
  a.charge = 0.1;  // blue 3, passed as it is
  a.charge_color();
  particle& s = add(0.25, -0.25);
  s.elacity = 1.5;  // green -0.5
  s.elacity_color();
  particle& copy = add(0.25, -0.25);
  copy.elacity = 1.5;
  copy.elacity_color();
  cur_particle = &s;
  build_disc_batch(b);
  ASSERT_EQ(b.firsts, (std::vector<int>{0, 20, 40, 60}));
  expect_polygon(b, 0, -0.5, 0.5, std::sqrt(0.005));
  expect_polygon(b, 1, 0.25, -0.25, std::sqrt(0.005));
  expect_polygon(b, 2, 0.25, -0.25, std::sqrt(0.005) / 2);
  expect_polygon(b, 3, 0.25, -0.25, std::sqrt(0.005));
  EXPECT_FLOAT_EQ(color(0, 2), 3.0f);
  EXPECT_FLOAT_EQ(color(1, 1), -0.5f);
  EXPECT_EQ(color(2, 1), 1.0f);
  EXPECT_FLOAT_EQ(color(3, 1), -0.5f);

  // Built again: the same arrays, not appended to.
  const std::vector<double> before = b.vertices;
  build_disc_batch(b);
  EXPECT_EQ(b.vertices, before);
}

TEST_F(frame_batch, empty_world_has_no_discs) {
  build_disc_batch(b);
  EXPECT_TRUE(b.firsts.empty());
  EXPECT_TRUE(b.vertices.empty());
}
}  // namespace

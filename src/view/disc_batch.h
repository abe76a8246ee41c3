// The frame's discs as arrays for one draw call: every particle in list
// order as a polygon of disc_vertices vertices in its colour, and the
// selected one's white mark of half its radius right after it, so later
// discs still cover earlier ones and their marks.
#pragma once

#include <vector>

constexpr int disc_vertices = 20;

struct disc_batch {
  std::vector<double> vertices;  // x, y of each vertex, world units
  std::vector<float> colors;     // red, green, blue of each vertex, unclamped
  std::vector<int> firsts;       // each disc's first vertex
  std::vector<int> counts;       // each disc's number of vertices
};

// Refills `batch` from the particles and the selection. The arrays keep
// their capacity, so a frame allocates nothing once they have grown.
void build_disc_batch(disc_batch& batch);

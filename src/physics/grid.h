// Broad phase of the pair loop: a uniform grid over the world square that
// finds the particles whose discs may overlap a given disc. It follows every
// change of a centre, so a query always sees the present positions.
#pragma once

#include <vector>

class overlap_grid {
 public:
  // Files particles 0 to n - 1 by their centres. The arrays are read again by
  // every query, so they must stay alive and hold the present positions.
  void build(const double* x, const double* y, const double* r, int n);
  // Particle i now has its centre at (x[i], y[i]).
  void moved(int i);
  // Appends, in ascending order, every particle after `first - 1` whose disc
  // overlaps the disc of radius `reach` around (px, py) or comes within
  // `margin` of it. Particles whose centre is not a number are never found.
  void gather(double px, double py, double reach, double margin, int first,
              std::vector<int>& out) const;

 private:
  int cell_of(double px, double py) const;
  int column(double v) const;
  void link(int i, int cell);
  void unlink(int i);

  const double *x_ = nullptr, *y_ = nullptr, *r_ = nullptr;
  int side_ = 1;            // cells along each axis
  double cell_size_ = 2;    // world units
  double small_radius_ = 0; // largest radius of a particle kept in the cells
  std::vector<int> head_;   // first particle of each cell, or -1
  // Doubly linked lists through the cells; cell_[i] is -1 for a particle
  // kept in no cell (a big one, or one whose centre is not a number).
  std::vector<int> next_, prev_, cell_;
  std::vector<int> big_;  // particles too big for the cells, ascending
  std::vector<double> scratch_;
};

// Broad phase of the pair loop: a uniform grid over the world square that
// finds the particles whose discs may overlap a given disc. It follows every
// change of a centre, so a query always sees the present positions.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "physics/vector_units.h"

class overlap_grid {
 public:
  overlap_grid();
  // Builds the cells over particles first to last - 1, by their centres. The arrays, indexed
  // by particle, are read again by every query, so they must stay alive and
  // hold the present positions.
  void build(const double* x, const double* y, const double* r, int first, int last);
  // Particle i now has its centre at (x[i], y[i]).
  void moved(int i);
  // Particles up to i are not looked for any more and do not move again.
  // Called with i ascending; the cells then hold fewer particles to pass.
  void retire(int i);
  // Appends, in ascending order, the particles from `first` on that are not
  // retired and whose discs come within `margin` of the disc of radius
  // `reach` around (px, py): every one that overlaps it, and some more.
  // Particles whose centre is not a number are never found.
  void gather(double px, double py, double reach, double margin, int first, std::vector<int>& out);
  // Makes gather scan the cells with `scan`, a vector unit's; every unit
  // finds the same particles.
  void use_scan(scan_fn scan);
  // Asks the processor to fetch the cells into its caches, all at once, as
  // when another thread has been using the grid.
  void prefetch() const;

 private:
  // Cells hold the particles' centres, kept up to date, and indices, as
  // parallel arrays, so that a query reads cells as contiguous memory. An
  // unused place has a centre that is not a number, never within reach, and
  // the index -1.
  static constexpr double vacant = std::numeric_limits<double>::quiet_NaN();
  int cell_of(double px, double py) const;
  int column(double v) const;
  void build_cells();
  void insert(int i, int cell);
  void remove(int i);
  void put(int at, int i);  // writes particle i into entry `at`

  // Inside, particles are counted from the first one built in: x_[0] is its
  // centre's x, index 0 in the cells is that particle.
  int first_ = 0;
  const double *x_ = nullptr, *y_ = nullptr, *r_ = nullptr;
  int n_ = 0;
  int live_from_ = 0;                      // particles before this one are retired
  int side_ = 1;                           // cells along each axis
  double cells_per_unit_ = 0.5;            // cells along one world unit
  double small_radius_ = 0;                // largest radius of a particle kept in the cells
  std::vector<double> entry_x_, entry_y_;  // the cells' entries, cell after cell
  std::vector<int> entry_index_;
  scan_fn scan_;
  int extra_room_ = 0;      // places in every cell beyond a share of its count
  std::vector<int> start_;  // first entry of each cell; one more at the end
  std::vector<int> count_;  // entries in use in each cell
  // Per particle: its cell, or -1 when it is kept in no cell (a big one, or
  // one whose centre is not a number), and its place in that cell.
  std::vector<int> cell_, place_;
  std::vector<int> big_;  // particles too big for the cells, ascending
  std::vector<double> scratch_;
  // A query's finds, in any order, with room for a scan's overrun.
  std::vector<int> found_;
  std::vector<std::uint64_t> bits_;   // one per particle, all clear between queries
  std::vector<std::uint64_t> words_;  // one per word of bits_, likewise
};

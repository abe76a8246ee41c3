// The broad phase against a brute-force search: a query must find, in
// ascending order and once each, every live particle from `first` on whose
// disc overlaps the query disc, also after particles have moved and been
// retired, with enough particles that their indices span many words of the
// grid's bit sets.
#include "physics/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {
struct cloud {
  std::vector<double> x, y, r;
};

// Small discs everywhere, some beyond the walls, a few big ones and one
// centre that is not a number.
cloud make_cloud(std::mt19937_64& g, int n) {
  std::uniform_real_distribution<double> place(-1.2, 1.2), size(0.0, 0.03);
  cloud c;
  for (int i = 0; i < n; ++i) {
    c.x.push_back(place(g));
    c.y.push_back(place(g));
    c.r.push_back(i % 997 == 5 ? 0.4 : size(g));
  }
  c.x[n / 2] = std::numeric_limits<double>::quiet_NaN();
  return c;
}

// Checks one query at (px, py) with radius `reach` and margin 0 against
// every particle from `first` on that the grid holds (those before `last`);
// as in the pair loop, `first` is past the retired ones.
void expect_finds(overlap_grid& grid, const cloud& c, double px, double py, double reach, int first,
                  int last) {
  std::vector<int> found;
  grid.gather(px, py, reach, 0, first, found);
  ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
  ASSERT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end());
  for (int j : found) ASSERT_TRUE(j >= first && j < last) << j;
  for (int j = first; j < last; ++j) {
    if (std::hypot(c.x[j] - px, c.y[j] - py) < reach + c.r[j]) {
      EXPECT_TRUE(std::binary_search(found.begin(), found.end(), j))
          << "particle " << j << " overlaps the query at (" << px << ", " << py << ")";
    }
  }
}
}  // namespace

// The whole cloud, and a block of it in the middle as the pair loop's
// blocks file them.
TEST(overlap_grid, finds_every_overlap_in_index_order) {
  const int n = 20000;
  const struct { int first, last; } ranges[] = {{0, n}, {n / 3, 2 * n / 3}};
  for (vector_unit unit : available_units()) {
    for (const auto& range : ranges) {
      overlap_grid grid;
      grid.use_scan(kernels_for(unit)->scan);
      SCOPED_TRACE(std::string(kernels_for(unit)->name) + ", particles " +
                   std::to_string(range.first) + " to " + std::to_string(range.last));
      std::mt19937_64 g(7);
      cloud c = make_cloud(g, n);
      grid.build(c.x.data(), c.y.data(), c.r.data(), range.first, range.last);
      const int size = range.last - range.first;
      std::uniform_real_distribution<double> place(-1.1, 1.1), reach(0.0, 0.1);
      std::uniform_int_distribution<int> index(range.first, range.last - 1);
      int retired = range.first - 1;
      for (int round = 0; round < 4; ++round) {
        for (int q = 0; q < 50; ++q)
          expect_finds(grid, c, place(g), place(g), reach(g),
                       std::max(retired + 1, range.first + (index(g) - range.first) / (q % 5 + 1)),
                       range.last);
        // Some particles move, even far out of the world, then the oldest retire.
        for (int k = 0; k < 3000; ++k) {
          const int i = index(g);
          if (i <= retired) continue;
          c.x[i] = k % 500 == 0 ? 1e300 : place(g);
          c.y[i] = place(g);
          grid.moved(i);
        }
        for (int i = retired + 1; i < retired + 1 + size / 8; ++i) grid.retire(i);
        retired += size / 8;
      }
    }
  }
}

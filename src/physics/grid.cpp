#include "physics/grid.h"

#include <algorithm>
#include <cmath>

namespace {
// The grid covers the world square; centres outside it are filed in the
// nearest border cell, which keeps every query correct, only slower there.
constexpr double world_min = -1;
constexpr double world_size = 2;
constexpr int max_side = 256;
// Share of the particles, by radius, that the cells are sized for; the
// rest are few and big and are tested against every query.
constexpr double small_share = 0.99;

// True if (dx, dy) is shorter than `reach`. A NaN offset fails, an infinite
// reach passes every finite offset.
bool within(double dx, double dy, double reach) { return dx * dx + dy * dy < reach * reach; }
}  // namespace

int overlap_grid::column(double v) const {
  // Clamped in floating point first, so that infinities and huge values never
  // reach the integer conversion; NaN goes to 0 (callers filter it out).
  double c = std::floor((v - world_min) / cell_size_);
  if (!(c >= 0)) c = 0;
  if (c > side_ - 1) c = side_ - 1;
  return static_cast<int>(c);
}

int overlap_grid::cell_of(double px, double py) const {
  if (std::isnan(px) || std::isnan(py)) return -1;
  return column(py) * side_ + column(px);
}

void overlap_grid::link(int i, int cell) {
  cell_[i] = cell;
  prev_[i] = -1;
  if (cell < 0) return;
  next_[i] = head_[cell];
  if (next_[i] >= 0) prev_[next_[i]] = i;
  head_[cell] = i;
}

void overlap_grid::unlink(int i) {
  const int cell = cell_[i];
  if (cell < 0) return;
  if (prev_[i] >= 0)
    next_[prev_[i]] = next_[i];
  else
    head_[cell] = next_[i];
  if (next_[i] >= 0) prev_[next_[i]] = prev_[i];
}

void overlap_grid::build(const double* x, const double* y, const double* r, int n) {
  x_ = x;
  y_ = y;
  r_ = r;
  // Cells at least as wide as nearly every disc, and not many more cells
  // than particles, so a query looks at a few cells of a few particles.
  small_radius_ = 0;
  if (n > 0) {
    scratch_.assign(r, r + n);
    const auto k = static_cast<std::size_t>(small_share * (n - 1));
    std::nth_element(scratch_.begin(), scratch_.begin() + static_cast<long>(k), scratch_.end());
    small_radius_ = scratch_[k];
  }
  const double limit = std::min<double>(max_side, std::ceil(2 * std::sqrt(n)) + 1);
  const double wanted = small_radius_ > 0 ? std::ceil(world_size / small_radius_) : limit;
  side_ = static_cast<int>(std::max(1.0, std::min(wanted, limit)));
  cell_size_ = world_size / side_;

  head_.assign(static_cast<std::size_t>(side_) * side_, -1);
  next_.resize(n);
  prev_.resize(n);
  cell_.resize(n);
  big_.clear();
  for (int i = 0; i < n; ++i) {
    if (r[i] > small_radius_) {
      cell_[i] = -1;
      big_.push_back(i);
    } else {
      link(i, cell_of(x[i], y[i]));
    }
  }
}

void overlap_grid::moved(int i) {
  if (r_[i] > small_radius_) return;
  const int cell = cell_of(x_[i], y_[i]);
  if (cell == cell_[i]) return;
  unlink(i);
  link(i, cell);
}

void overlap_grid::gather(double px, double py, double reach, double margin, int first,
                          std::vector<int>& out) const {
  const std::size_t start = out.size();
  if (std::isnan(px) || std::isnan(py)) return;
  // A small particle that overlaps lies with its centre in this box.
  const double box = reach + small_radius_ + margin;
  const int x0 = column(px - box), x1 = column(px + box);
  const int y0 = column(py - box), y1 = column(py + box);
  for (int cy = y0; cy <= y1; ++cy) {
    for (int cx = x0; cx <= x1; ++cx) {
      for (int j = head_[cy * side_ + cx]; j >= 0; j = next_[j]) {
        if (j >= first && within(x_[j] - px, y_[j] - py, reach + r_[j] + margin)) out.push_back(j);
      }
    }
  }
  for (auto it = std::lower_bound(big_.begin(), big_.end(), first); it != big_.end(); ++it) {
    if (within(x_[*it] - px, y_[*it] - py, reach + r_[*it] + margin)) out.push_back(*it);
  }
  std::sort(out.begin() + static_cast<long>(start), out.end());
}

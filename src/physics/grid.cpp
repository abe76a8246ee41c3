#include "physics/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "physics/particle.h"

namespace {
// The grid covers the world square; centres outside it are put in the
// nearest border cell, which keeps every query correct, only slower there.
constexpr double world_size = world_max - world_min;
constexpr int max_side = 256;
// Share of the particles, by radius, that the cells are sized for; the
// rest are few and big and are tested against every query.
constexpr double small_share = 0.99;
// Particles per cell at least, on average: fewer, larger cells keep a query's
// cells in fewer cache lines.
constexpr double cell_load = 2;
// Up to this many finds of a query are sorted directly; more go through the
// bit set.
constexpr int few = 16;

// Fetches every cache line of v, without waiting for them.
template <class T>
void prefetch_all(const std::vector<T>& v) {
  const char* p = reinterpret_cast<const char*>(v.data());
  const std::size_t bytes = v.size() * sizeof(T);
  for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(p + at);
}

// True if (dx, dy) is shorter than `reach`. A NaN offset fails, an infinite
// reach passes every finite offset.
bool within(double dx, double dy, double reach) { return dx * dx + dy * dy < reach * reach; }
}  // namespace

overlap_grid::overlap_grid() : scan_(kernels_for(vector_unit::widest)->scan) {}

void overlap_grid::use_scan(scan_fn scan) { scan_ = scan; }

void overlap_grid::prefetch() const {
  for (const auto* v : {&entry_x_, &entry_y_}) prefetch_all(*v);
  for (const auto* v : {&entry_index_, &start_, &count_, &cell_, &place_}) prefetch_all(*v);
}

int overlap_grid::column(double v) const {
  // Clamped in floating point first, so that infinities and huge values never
  // reach the integer conversion; NaN goes to 0 (callers filter it out). From
  // 0 on, the conversion's truncation is the floor.
  double c = (v - world_min) * cells_per_unit_;
  if (!(c >= 0)) c = 0;
  if (c > side_ - 1) c = side_ - 1;
  return static_cast<int>(c);
}

int overlap_grid::cell_of(double px, double py) const {
  if (std::isnan(px) || std::isnan(py)) return -1;
  return column(py) * side_ + column(px);
}

void overlap_grid::insert(int i, int cell) {
  cell_[i] = cell;
  if (cell < 0) return;
  if (count_[cell] == start_[cell + 1] - start_[cell]) {
    // A full cell: build the cells again, with room where it is needed now,
    // and a place more in every cell than last time, so that a world whose
    // particles crowd into new cells builds the cells again only a few
    // times a tick.
    ++extra_room_;
    build_cells();
    return;
  }
  place_[i] = count_[cell]++;
  put(start_[cell] + place_[i], i);
}

void overlap_grid::remove(int i) {
  const int cell = cell_[i];
  if (cell < 0) return;
  // The cell's last entry takes i's place.
  const int gap = start_[cell] + place_[i];
  const int last = start_[cell] + --count_[cell];
  entry_x_[gap] = entry_x_[last];
  entry_y_[gap] = entry_y_[last];
  entry_index_[gap] = entry_index_[last];
  place_[entry_index_[gap]] = place_[i];
  entry_x_[last] = entry_y_[last] = vacant;
  entry_index_[last] = -1;
  cell_[i] = -1;
}

void overlap_grid::build_cells() {
  // The cells lie one after the other, each with room for half as many again
  // as it holds and three more (and the extra room): a query reads a row of
  // cells as one run of entries, vacant places included, and a full cell,
  // which builds the cells again, stays rare.
  const int cells = side_ * side_;
  count_.assign(static_cast<std::size_t>(cells), 0);
  for (int i = live_from_; i < n_; ++i) {
    cell_[i] = r_[i] > small_radius_ ? -1 : cell_of(x_[i], y_[i]);
    if (cell_[i] >= 0) ++count_[cell_[i]];
  }
  start_.resize(static_cast<std::size_t>(cells) + 1);
  start_[0] = 0;
  for (int c = 0; c < cells; ++c)
    start_[c + 1] = start_[c] + count_[c] + count_[c] / 2 + 3 + extra_room_;
  entry_x_.assign(static_cast<std::size_t>(start_[cells]), vacant);
  entry_y_.assign(static_cast<std::size_t>(start_[cells]), vacant);
  entry_index_.assign(static_cast<std::size_t>(start_[cells]), -1);
  count_.assign(static_cast<std::size_t>(cells), 0);
  for (int i = live_from_; i < n_; ++i) {
    const int cell = cell_[i];
    if (cell < 0) continue;
    place_[i] = count_[cell]++;
    put(start_[cell] + place_[i], i);
  }
}

void overlap_grid::put(int at, int i) {
  entry_x_[at] = x_[i];
  entry_y_[at] = y_[i];
  entry_index_[at] = i;
}

void overlap_grid::build(const double* x, const double* y, const double* r, int first, int last) {
  // Inside, particles are numbered from `first` on: first is 0.
  first_ = first;
  x_ = x + first;
  y_ = y + first;
  r_ = r + first;
  const int n = last - first;
  n_ = n;
  live_from_ = 0;
  // Cells as wide as nearly every disc's diameter, and fewer cells than
  // particles, so a query looks at a few cells of a few particles.
  small_radius_ = 0;
  if (n > 0) {
    scratch_.assign(r_, r_ + n);
    const auto k = static_cast<std::size_t>(small_share * (n - 1));
    std::nth_element(scratch_.begin(), scratch_.begin() + static_cast<long>(k), scratch_.end());
    small_radius_ = scratch_[k];
  }
  const double limit = std::min<double>(max_side, std::ceil(std::sqrt(n / cell_load)));
  const double wanted = small_radius_ > 0 ? std::ceil(world_size / (2 * small_radius_)) : limit;
  side_ = static_cast<int>(std::max(1.0, std::min(wanted, limit)));
  cells_per_unit_ = side_ / world_size;

  cell_.resize(n);
  place_.resize(n);
  bits_.assign(static_cast<std::size_t>(n) / 64 + 1, 0);
  words_.assign(bits_.size() / 64 + 1, 0);
  found_.resize(static_cast<std::size_t>(n) + 1 + partial_sums);
  big_.clear();
  for (int i = 0; i < n; ++i)
    if (r_[i] > small_radius_) big_.push_back(i);
  extra_room_ = 0;
  build_cells();
}

void overlap_grid::moved(int particle) {
  const int i = particle - first_;
  if (r_[i] > small_radius_) return;
  const int cell = cell_of(x_[i], y_[i]);
  if (cell >= 0 && cell == cell_[i]) {
    entry_x_[start_[cell] + place_[i]] = x_[i];
    entry_y_[start_[cell] + place_[i]] = y_[i];
    return;
  }
  remove(i);
  insert(i, cell);
}

void overlap_grid::retire(int particle) {
  remove(particle - first_);
  live_from_ = particle - first_ + 1;
}

void overlap_grid::gather(double px, double py, double reach, double margin, int from,
                          std::vector<int>& out) {
  if (std::isnan(px) || std::isnan(py)) return;
  const int first = std::max(from - first_, 0);
  // The finds are first written down in any order, then put in index order:
  // a few by sorting, many through a bit set, which then costs less.
  int* found = found_.data();
  int count = 0;
  // A small particle that overlaps lies with its centre in this box, and
  // within this distance.
  const double box = reach + small_radius_ + margin;
  const int x0 = column(px - box), x1 = column(px + box);
  const int y0 = column(py - box), y1 = column(py + box);
  // The cells of one row lie side by side, room to grow included, so a row
  // of the box is one run of entries; the vacant ones never match.
  for (int cy = y0; cy <= y1; ++cy)
    count = scan_(entry_x_.data(), entry_y_.data(), entry_index_.data(), start_[cy * side_ + x0],
                  start_[cy * side_ + x1 + 1], px, py, box, first, found, count);
  for (auto it = std::lower_bound(big_.begin(), big_.end(), first); it != big_.end(); ++it) {
    found[count] = *it;
    count += within(x_[*it] - px, y_[*it] - py, reach + r_[*it] + margin);
  }
  if (count == 0) return;
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(count));
  if (count <= few) {
    // A few finds, the usual case in a small block: sorted in place.
    for (int k = 1; k < count; ++k)
      for (int j = k; j > 0 && found[j - 1] > found[j]; --j) std::swap(found[j - 1], found[j]);
    for (int k = 0; k < count; ++k) out[at++] = first_ + found[k];
    return;
  }

  // A second level of bits marks the words in use, so that reading the set
  // back costs as much as the finds, not as the span of their indices.
  for (int k = 0; k < count; ++k) {
    const auto j = static_cast<std::size_t>(found[k]);
    bits_[j >> 6] |= std::uint64_t{1} << (j & 63);
    words_[j >> 12] |= std::uint64_t{1} << ((j >> 6) & 63);
  }
  for (std::size_t s = 0; s < words_.size(); ++s) {
    for (std::uint64_t used = words_[s]; used != 0; used &= used - 1) {
      const std::size_t w = s * 64 + static_cast<std::size_t>(__builtin_ctzll(used));
      for (std::uint64_t word = bits_[w]; word != 0; word &= word - 1)
        out[at++] = first_ + static_cast<int>(w * 64) + __builtin_ctzll(word);
      bits_[w] = 0;
    }
    words_[s] = 0;
  }
}

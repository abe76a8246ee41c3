// The pair loop the program runs. It gives the result of the reference loop
// in the same order of events, up to rounding, in a time that grows with the
// pairs of charged particles and with the overlaps rather than with all pairs.
//
// Within the outer iteration of particle a, only pairs (a, b) with b after a
// are handled, so every b is still where it was when a's iteration began
// until its own pair comes, and a moves only at its own overlaps. So for each
// a: find, in list order, the next b that overlaps a where a is now; between
// two such b only the charge force acts, and only between charged particles,
// so that stretch is one loop over arrays of the charged particles; then the
// overlapping pair collides and separates, and the walk goes on after b.
#include "physics/pairs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/geometry.h"
#include "common/threads.h"
#include "common/wavefront.h"
#include "physics/grid.h"

namespace {
// The unit vector (nx, ny) along (dx, dy), not zero, whose length d was
// found as sqrt(dx² + dy²) and is finite. Where the squares fall below the
// normal numbers they lose their precision (at a length of 1e-160 the push
// of a separation would come out a tenth short), so such a short vector is
// first scaled up by its longer component.
void unit_vector(double dx, double dy, double d, double& nx, double& ny) {
  constexpr double short_length = 0x1p-480;  // squares down to 2^-960 are exact enough
  if (d >= short_length) {
    nx = dx / d;
    ny = dy / d;
    return;
  }
  const double longer = std::max(std::fabs(dx), std::fabs(dy));
  const double ux = dx / longer, uy = dy / longer;
  const double length = std::sqrt(ux * ux + uy * uy);
  nx = ux / length;
  ny = uy / length;
}

// True if centres (dx, dy) apart are certainly farther apart than r, so that
// the overlap test, made exactly as in the reference, would fail; it saves
// the square root for most candidates. Tiny radii, whose square loses
// precision, always take the exact test.
bool clearly_apart(double dx, double dy, double r) {
  const double r2 = r * r;
  return r2 > 1e-200 && !(dx * dx + dy * dy < r2 * (1 + 1e-6));
}

// The margin of a's candidates: every b that comes within it of a's disc
// where they were gathered. A b that overlaps a after a has moved by less
// than the margin is among them, so they are gathered again only when a has
// left nine tenths of it (the rest is room for rounding). Twice the radius:
// a wide net costs less than casting it often; a floor for points.
double margin_for(double radius) { return std::max(2 * radius, 0.01); }

// The sum of a sweep's eight partial sums (sums[k mod 8] holds slot k's
// shares), for a sweep that began at slot `from`: the partial sums in the
// order of their slots from `from` on, added in a fixed tree.
double add_up_from(const double* sums, int from) {
  // The sums twice over, so that the eight from `from` on lie side by side.
  double twice[2 * partial_sums];
  std::copy(sums, sums + partial_sums, twice);
  std::copy(sums, sums + partial_sums, twice + partial_sums);
  const double* p = twice + from % partial_sums;
  return ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
}

// A charged particle's charge forces in progress: the partial sums of its
// present stretch, the slot the stretch began at, the next slot to sweep, and
// whether it has swept any.
struct stretch {
  double sum_x[partial_sums], sum_y[partial_sums];
  int from, to;
  bool swept;
};

// The fast loop's working set: the list as arrays, the charged particles'
// own copies, the blocks with their grids, the vector unit that runs the
// kernels and the wavefront's threads. Kept from tick to tick so that a tick
// allocates nothing once they have grown.
//
// The list is cut into blocks of consecutive particles, each with its own
// grid. Row block r handles the pairs (a, b) with a in block r, column block
// by column block from r on; within a tile (r, c) each a in turn walks its
// pairs with c, with its stretch running on from tile to tile. A pair touches
// only its two particles, so the result is the same as walking a's pairs all
// at once, as long as every particle sees its pairs in the same order: a's in
// the order of b, and b's in the order of a. Block row r takes column block c
// only once row r - 1 has finished it, so the rows can run on several threads
// at once (a wavefront, common/wavefront.h): then the tiles that run together
// touch disjoint blocks, and every particle, every grid and every slot of the
// charged arrays is in the hands of one thread at a time.
class pair_loop {
 public:
  bool use(vector_unit kind) {
    const unit_kernels* chosen = kernels_for(kind);
    if (chosen == nullptr) return false;
    kernels_ = chosen;
    for (block& b : blocks_) b.grid.use_scan(chosen->scan);
    return true;
  }

  int use_threads(int count, int pool_from) {
    pool_from_ = pool_from;
    return wave_.use_threads(count);
  }

  void run(std::list<particle>& ps) {
    load(ps);
    scratch_.resize(static_cast<std::size_t>(wave_.threads()));
    wave_.run(static_cast<int>(blocks_.size()),
              [this](int r, int c, int worker) { tile(r, c, scratch_[worker].candidates); });
    store(ps);
  }

 private:
  // Cache lines of their own, as each is in a different thread's hands.
  struct alignas(64) block : block_edges {
    overlap_grid grid;
    std::vector<stretch> stretches;  // per particle, while its row lasts, and a gap
  };

  // Tile (r, c): every a of row block r with its partners in column block c.
  void tile(int r, int c, std::vector<int>& candidates) {
    block& row = blocks_[r];
    const int last = static_cast<int>(blocks_.size()) - 1;
    // Row 0 is the first to take each block of partners: it files the block
    // in its grid, while the rows below go on with the blocks before.
    if (r == 0)
      blocks_[c].grid.build(xs_.data(), ys_.data(), radii_.data(), blocks_[c].begin,
                            blocks_[c].end);
    else
      prefetch(blocks_[c]);
    for (int a = row.begin; a < row.end; ++a) {
      stretch& s = row.stretches[a - row.begin];
      if (c == r) {
        s = stretch{};
        s.from = s.to = slot_[a] + 1;
      } else {
        s.to = blocks_[c].slot_begin;  // over the gap, a multiple of eight
      }
      walk(a, c, s, candidates);
      if (c == r) row.grid.retire(a);
      if (c == last && slot_[a] >= 0) flush(a, s);
    }
  }

  // a's pairs with the particles after it in block c, in list order: find
  // the next b that overlaps a where a is now; up to it only the charge
  // force acts, swept over the charged slots; then the pair collides and
  // separates, and the walk goes on after b.
  void walk(int a, int c, stretch& s, std::vector<int>& candidates) {
    block& column = blocks_[c];
    const bool charged = slot_[a] >= 0;
    const double margin = margin_for(radii_[a]);
    double gx = xs_[a], gy = ys_[a];
    // The candidates only narrow the search: each is put to the exact
    // overlap test, in list order, so a candidate more or less (whichever
    // scan of the grid found them) cannot change the result.
    candidates.clear();
    column.grid.gather(gx, gy, radii_[a], margin, a + 1, candidates);
    std::size_t k = 0;
    while (k < candidates.size()) {
      const int b = candidates[k++];
      const double r = radii_[a] + radii_[b];
      if (clearly_apart(xs_[a] - xs_[b], ys_[a] - ys_[b], r)) continue;
      const double d = distance(xs_[a], ys_[a], xs_[b], ys_[b]);
      if (!(r > d)) continue;
      if (charged) {
        // b's own charge force comes after the separation, in a's next
        // stretch.
        sweep(a, s, charged_from_[b]);
        flush(a, s);
      }
      separate(a, b, d);
      moved(b, &column.grid);
      // Only the later particles of a's own block look for a in a grid.
      moved(a, a >= column.begin ? &column.grid : nullptr);
      if (!(distance(xs_[a], ys_[a], gx, gy) <= 0.9 * margin)) {
        gx = xs_[a];
        gy = ys_[a];
        candidates.clear();
        column.grid.gather(gx, gy, radii_[a], margin, b + 1, candidates);
        k = 0;
      }
    }
    if (charged) sweep(a, s, column.slot_end);
  }

  // A block of partners comes from the thread that had it last: its grid
  // and arrays fetched in one go cost a stream of transfers from that core,
  // instead of a wait for each line as the walk reaches it.
  void prefetch(const block& b) const {
    b.grid.prefetch();
    for (const auto* v : {&xs_, &ys_, &vxs_, &vys_, &radii_, &elacities_})
      for (int i = b.begin; i < b.end; i += 8) __builtin_prefetch(v->data() + i);
  }

  double& vel_x(int i) { return slot_[i] >= 0 ? cvxs_[slot_[i]] : vxs_[i]; }
  double& vel_y(int i) { return slot_[i] >= 0 ? cvys_[slot_[i]] : vys_[i]; }

  // The list into the arrays, then the blocks planned from its charges, then
  // each block's charged particles into their slots, with the gap before
  // each block's slots zero-filled.
  void load(const std::list<particle>& ps) {
    for (auto* v : {&xs_, &ys_, &vxs_, &vys_, &radii_, &elacities_, &charges_}) v->clear();
    for (const particle& p : ps) {
      xs_.push_back(p.x);
      ys_.push_back(p.y);
      vxs_.push_back(p.vel_x);
      vys_.push_back(p.vel_y);
      radii_.push_back(p.radius());
      elacities_.push_back(p.elacity);
      charges_.push_back(p.charge);
    }

    plan_blocks(charges_, wave_.threads(), wave_.at_once(), pool_from_, edges_);
    if (blocks_.size() != edges_.size()) {
      blocks_.resize(edges_.size());
      for (block& b : blocks_) b.grid.use_scan(kernels_->scan);
    }

    for (auto* v : {&cxs_, &cys_, &cqs_, &cvxs_, &cvys_}) v->clear();
    slot_.clear();
    charged_from_.resize(ps.size());
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
      block& b = blocks_[k];
      static_cast<block_edges&>(b) = edges_[k];
      for (auto* v : {&cxs_, &cys_, &cqs_, &cvxs_, &cvys_})
        v->resize(static_cast<std::size_t>(b.slot_begin), 0.0);
      for (int i = b.begin; i < b.end; ++i) {
        charged_from_[i] = static_cast<int>(cxs_.size());
        // A charge of 0 gives a force of exactly 0 with any partner.
        slot_.push_back(charges_[i] != 0 ? static_cast<int>(cxs_.size()) : -1);
        if (charges_[i] != 0) {
          cxs_.push_back(xs_[i]);
          cys_.push_back(ys_[i]);
          cqs_.push_back(charges_[i]);
          cvxs_.push_back(vxs_[i]);
          cvys_.push_back(vys_[i]);
        }
      }
      b.stretches.resize(static_cast<std::size_t>(b.end - b.begin + 4));
    }
  }

  void store(std::list<particle>& ps) {
    int i = 0;
    for (particle& p : ps) {
      p.x = xs_[i];
      p.y = ys_[i];
      p.vel_x = vel_x(i);
      p.vel_y = vel_y(i);
      ++i;
    }
  }

  // Charge forces of a on the charged slots s.to..to - 1, and theirs on a,
  // a's added to its partial sums.
  void sweep(int a, stretch& s, int to) {
    if (s.to >= to) return;
    const charged_arrays c{cxs_.data(), cys_.data(), cqs_.data(), cvxs_.data(), cvys_.data()};
    kernels_->sweep(c, xs_[a], ys_[a], charges_[a], s.to, to, s.sum_x, s.sum_y);
    s.to = to;
    s.swept = true;
  }

  // Ends a's stretch: its charge forces, if it swept any, go to its
  // velocity, and the next stretch begins where this one ended.
  void flush(int a, stretch& s) {
    if (s.swept) {
      vel_x(a) += add_up_from(s.sum_x, s.from);
      vel_y(a) += add_up_from(s.sum_y, s.from);
      for (int i = 0; i < partial_sums; ++i) s.sum_x[i] = s.sum_y[i] = 0;
    }
    s.from = s.to;
    s.swept = false;
  }

  // Particle i has moved: its charged copy follows, and its grid if given.
  void moved(int i, overlap_grid* grid) {
    if (grid != nullptr) grid->moved(i);
    if (slot_[i] >= 0) {
      cxs_[slot_[i]] = xs_[i];
      cys_[slot_[i]] = ys_[i];
    }
  }

  // Collision and separation of the overlapping pair (a, b), a first in the
  // list, as collide and move_from on both members with copies taken before
  // each pair of calls. The angles of the line of centres and of the motions
  // become the unit vector n from b towards a and dot products:
  // cos(phi - theta) |v| is the projection of v on the line. The separation
  // test is made with the same formula as in collide. d_now is the distance
  // of the centres, as the overlap test found it.
  void separate(int a, int b, double d_now) {
    double &avx = vel_x(a), &avy = vel_y(a);
    double &bvx = vel_x(b), &bvy = vel_y(b);
    const double ax = xs_[a], ay = ys_[a], bx = xs_[b], by = ys_[b];
    const double d_next = distance(ax + avx, ay + avy, bx + bvx, by + bvy);

    double nx, ny;
    if (ax == bx && ay == by) {
      // Coincident centres: the older one goes left, the newer one right.
      nx = older_tie_x;
      ny = 0;
    } else {
      unit_vector(ax - bx, ay - by, d_now, nx, ny);
    }

    const double ra = radii_[a], rb = radii_[b];
    if (!(d_next > d_now)) {
      // Closing amount J: each member's speed towards the other, weighted by
      // its radius, the square root of its mass.
      const double j = (elacities_[a] * elacities_[b]) *
                       (rb * (bvx * nx + bvy * ny) - ra * (avx * nx + avy * ny));
      if (ra != 0) {
        avx += (j / ra) * nx;
        avy += (j / ra) * ny;
      }
      if (rb != 0) {
        bvx -= (j / rb) * nx;
        bvy -= (j / rb) * ny;
      }
    }

    const double half_overlap = ((rb + ra) - d_now) / 2;
    xs_[a] = ax + nx * half_overlap;
    ys_[a] = ay + ny * half_overlap;
    xs_[b] = bx - nx * half_overlap;
    ys_[b] = by - ny * half_overlap;
  }

  // The list as arrays, in list order.
  std::vector<double> xs_, ys_, vxs_, vys_, radii_, elacities_, charges_;
  // The charged particles, in list order: their own copies of position,
  // charge and velocity, so the charge sweep reads contiguous memory. For a
  // charged particle these velocities are the live ones during the loop.
  std::vector<double> cxs_, cys_, cqs_, cvxs_, cvys_;
  std::vector<int> slot_;  // index among the charged, or -1
  // charged_from_[i]: the first charged slot at or after particle i in its
  // block, or the end of the block's slots.
  std::vector<int> charged_from_;
  std::vector<block_edges> edges_;  // this tick's plan, copied into blocks_
  std::vector<block> blocks_;
  const unit_kernels* kernels_ = kernels_for(vector_unit::widest);

  int pool_from_ = 0;
  wavefront wave_;
  // Each thread's candidates, a cache line of its own, as they change with
  // every query.
  struct alignas(64) scratch {
    std::vector<int> candidates;
  };
  std::vector<scratch> scratch_{1};
};

pair_loop& fast_loop() {
  static pair_loop loop;
  return loop;
}

}  // namespace

bool use_vector_unit(vector_unit kind) { return fast_loop().use(kind); }

int use_pair_threads(int count, int pool_from) { return fast_loop().use_threads(count, pool_from); }

int use_pair_threads_from_environment() { return use_pair_threads(threads_from_environment()); }

void interact_pairs(std::list<particle>& ps) { fast_loop().run(ps); }

// Enough blocks that the wavefront keeps every thread busy, none so small
// that its overhead (a query of each block's grid for every particle)
// outweighs that. A block ends on a whole chunk of charged slots if that
// comes soon, so that a sweep's chunks do not straddle two blocks. The gap
// between two blocks' slots is read by no sweep: a thread sweeping to the end
// of its block would otherwise have the processor fetch ahead the cache lines
// that another thread is writing at the start of the next.
void plan_blocks(const std::vector<double>& charges, int threads, int at_once, int pool_from,
                 std::vector<block_edges>& edges) {
  constexpr int blocks_per_thread = 6, smallest_block = 8;
  constexpr int gap = 64;            // slots, a multiple of eight
  constexpr int stretch_limit = 64;  // particles a block may run on to end on a whole chunk
  const int n = static_cast<int>(charges.size());
  int count = 1;
  if (threads > 1 && n >= pool_from)
    count = std::max(1, std::min(blocks_per_thread * at_once, n / smallest_block));
  edges.resize(static_cast<std::size_t>(count));
  int b = 0, slots = 0;
  edges[0].begin = 0;
  edges[0].slot_begin = 0;
  for (int i = 0; i < n; ++i) {
    const int share = static_cast<int>(static_cast<long>(n) * (b + 1) / count);
    if (b + 1 < count && i >= share && (slots % partial_sums == 0 || i >= share + stretch_limit)) {
      edges[b].end = i;
      edges[b].slot_end = slots;
      slots += gap;
      ++b;
      edges[b].begin = i;
      edges[b].slot_begin = slots;
    }
    if (charges[i] != 0) ++slots;
  }
  for (; b < count; ++b) {
    edges[b].end = n;
    edges[b].slot_end = slots;
    if (b + 1 < count) edges[b + 1] = {n, n, slots, slots};
  }
}

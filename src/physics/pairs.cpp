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

// The fast loop's working set: the list as arrays, the charged particles'
// own copies, the grid, and the vector unit that runs the kernels. Kept from
// tick to tick so that a tick allocates nothing once they have grown.
class pair_loop {
 public:
  bool use(vector_unit kind) {
    const unit_kernels* chosen = kernels_for(kind);
    if (chosen == nullptr) return false;
    kernels_ = chosen;
    grid_.use_scan(chosen->scan);
    return true;
  }

  void run(std::list<particle>& ps) {
    load(ps);
    const int n = static_cast<int>(xs_.size());
    grid_.build(xs_.data(), ys_.data(), radii_.data(), n);
    for (int a = 0; a < n; ++a) {
      const bool charged = slot_[a] >= 0;
      int swept_to = charged ? slot_[a] + 1 : 0;

      const double margin = margin_for(radii_[a]);
      double gx = xs_[a], gy = ys_[a];
      // The candidates only narrow the search: each is put to the exact
      // overlap test, in list order, so a candidate more or less (whichever
      // scan of the grid found them) cannot change the result.
      candidates_.clear();
      grid_.gather(gx, gy, radii_[a], margin, a + 1, candidates_);
      std::size_t k = 0;
      while (k < candidates_.size()) {
        const int b = candidates_[k++];
        const double r = radii_[a] + radii_[b];
        if (clearly_apart(xs_[a] - xs_[b], ys_[a] - ys_[b], r)) continue;
        const double d = distance(xs_[a], ys_[a], xs_[b], ys_[b]);
        if (!(r > d)) continue;
        if (charged) {
          sweep(a, swept_to, charged_from_[b]);
          swept_to = charged_from_[b];  // b's own charge force, after the separation
        }
        separate(a, b, d);
        if (!(distance(xs_[a], ys_[a], gx, gy) <= 0.9 * margin)) {
          gx = xs_[a];
          gy = ys_[a];
          candidates_.clear();
          grid_.gather(gx, gy, radii_[a], margin, b + 1, candidates_);
          k = 0;
        }
      }
      if (charged) sweep(a, swept_to, charged_from_[n]);
      grid_.retire(a);
    }
    store(ps);
  }

 private:
  double& vel_x(int i) { return slot_[i] >= 0 ? cvxs_[slot_[i]] : vxs_[i]; }
  double& vel_y(int i) { return slot_[i] >= 0 ? cvys_[slot_[i]] : vys_[i]; }

  void load(const std::list<particle>& ps) {
    const std::size_t n = ps.size();
    for (auto* v : {&xs_, &ys_, &vxs_, &vys_, &radii_, &elacities_, &charges_}) v->clear();
    for (auto* v : {&cxs_, &cys_, &cqs_, &cvxs_, &cvys_}) v->clear();
    slot_.clear();
    charged_from_.resize(n + 1);
    for (const particle& p : ps) {
      charged_from_[xs_.size()] = static_cast<int>(cxs_.size());
      // A charge of 0 gives a force of exactly 0 with any partner.
      slot_.push_back(p.charge != 0 ? static_cast<int>(cxs_.size()) : -1);
      if (p.charge != 0) {
        cxs_.push_back(p.x);
        cys_.push_back(p.y);
        cqs_.push_back(p.charge);
        cvxs_.push_back(p.vel_x);
        cvys_.push_back(p.vel_y);
      }
      xs_.push_back(p.x);
      ys_.push_back(p.y);
      vxs_.push_back(p.vel_x);
      vys_.push_back(p.vel_y);
      radii_.push_back(p.radius());
      elacities_.push_back(p.elacity);
      charges_.push_back(p.charge);
    }
    charged_from_[n] = static_cast<int>(cxs_.size());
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

  // Charge forces of a on the charged slots from..to - 1, and theirs on a.
  void sweep(int a, int from, int to) {
    if (from >= to) return;
    double sum_x[partial_sums] = {}, sum_y[partial_sums] = {};
    const charged_arrays c{cxs_.data(), cys_.data(), cqs_.data(), cvxs_.data(), cvys_.data()};
    kernels_->sweep(c, xs_[a], ys_[a], charges_[a], from, to, sum_x, sum_y);
    vel_x(a) += add_up_from(sum_x, from);
    vel_y(a) += add_up_from(sum_y, from);
  }

  void moved(int i) {
    grid_.moved(i);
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
    moved(a);
    moved(b);
  }

  // The list as arrays, in list order.
  std::vector<double> xs_, ys_, vxs_, vys_, radii_, elacities_, charges_;
  // The charged particles, in list order: their own copies of position,
  // charge and velocity, so the charge sweep reads contiguous memory. For a
  // charged particle these velocities are the live ones during the loop.
  std::vector<double> cxs_, cys_, cqs_, cvxs_, cvys_;
  std::vector<int> slot_;          // index among the charged, or -1
  std::vector<int> charged_from_;  // charged_from_[i]: first charged slot at or after particle i
  std::vector<int> candidates_;
  overlap_grid grid_;
  const unit_kernels* kernels_ = kernels_for(vector_unit::widest);
};

pair_loop& fast_loop() {
  static pair_loop loop;
  return loop;
}
}  // namespace

bool use_vector_unit(vector_unit kind) { return fast_loop().use(kind); }

void interact_pairs(std::list<particle>& ps) { fast_loop().run(ps); }

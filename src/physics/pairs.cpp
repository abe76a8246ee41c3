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
#include <limits>
#include <vector>

#include "common/cpu.h"
#include "common/geometry.h"
#include "physics/grid.h"

#ifdef QUARKWELL_X86_VECTORS
#include <immintrin.h>
#endif

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();

// The list as arrays, in list order. Kept from tick to tick so that a tick
// allocates nothing once they have grown.
std::vector<double> xs, ys, vxs, vys, radii, elacities, charges;
// The charged particles, in list order: their own copies of position,
// charge and velocity, so the charge sweep reads contiguous memory. For a
// charged particle these velocities are the live ones during the loop.
std::vector<double> cxs, cys, cqs, cvxs, cvys;
std::vector<int> slot;          // index among the charged, or -1
std::vector<int> charged_from;  // charged_from[i]: first charged slot at or after particle i
std::vector<int> candidates;
overlap_grid grid;

double& vel_x(int i) { return slot[i] >= 0 ? cvxs[slot[i]] : vxs[i]; }
double& vel_y(int i) { return slot[i] >= 0 ? cvys[slot[i]] : vys[i]; }

void load(const std::list<particle>& ps) {
  const std::size_t n = ps.size();
  for (auto* v : {&xs, &ys, &vxs, &vys, &radii, &elacities, &charges}) v->clear();
  for (auto* v : {&cxs, &cys, &cqs, &cvxs, &cvys}) v->clear();
  slot.clear();
  charged_from.resize(n + 1);
  for (const particle& p : ps) {
    charged_from[xs.size()] = static_cast<int>(cxs.size());
    // A charge of 0 gives a force of exactly 0 with any partner.
    slot.push_back(p.charge != 0 ? static_cast<int>(cxs.size()) : -1);
    if (p.charge != 0) {
      cxs.push_back(p.x);
      cys.push_back(p.y);
      cqs.push_back(p.charge);
      cvxs.push_back(p.vel_x);
      cvys.push_back(p.vel_y);
    }
    xs.push_back(p.x);
    ys.push_back(p.y);
    vxs.push_back(p.vel_x);
    vys.push_back(p.vel_y);
    radii.push_back(p.radius());
    elacities.push_back(p.elacity);
    charges.push_back(p.charge);
  }
  charged_from[n] = static_cast<int>(cxs.size());
}

void store(std::list<particle>& ps) {
  int i = 0;
  for (particle& p : ps) {
    p.x = xs[i];
    p.y = ys[i];
    p.vel_x = vel_x(i);
    p.vel_y = vel_y(i);
    ++i;
  }
}

// Charge force of charged particle k on a: with (dx, dy) the offset from k
// to a and q the product of the charges, f = q / d² along the line of
// centres, a pushed away from k for like charges. As in magnetic_effect,
// nothing acts at distance 0 or where f is not finite.
//
// Every vector unit computes it for a lane with the same operations in the
// same order (the plain code below is the definition), so the bits do not
// depend on the unit. Where d² and q lie in the common range the steps all
// stay finite and normal, f acts, and (fx, fy) = q / (d² d) (dx, dy): one
// square root and one division. Elsewhere (near-coincident, far, or huge
// charges) it is f (dx / d, dy / d) with the tests of magnetic_effect; a
// vector unit hands a group of lanes with any such lane to the plain code.
constexpr double common_min_d2 = 0x1p-600, common_max_d2 = 0x1p600, common_max_q = 0x1p100;

bool in_common_range(double d2, double q) {
  return d2 >= common_min_d2 && d2 <= common_max_d2 && std::fabs(q) <= common_max_q;
}

void lane_force(double dx, double dy, double q, double& fx, double& fy) {
  const double d2 = dx * dx + dy * dy;
  const double d = std::sqrt(d2);
  if (in_common_range(d2, q)) {
    const double g = q / (d2 * d);
    fx = g * dx;
    fy = g * dy;
    return;
  }
  const double f = q / (d * d);
  if (!(d > 0 && d < inf) || !std::isfinite(f)) {
    fx = fy = 0;
    return;
  }
  fx = f * (dx / d);
  fy = f * (dy / d);
}

// a's share of the force of k is summed in (sum_x, sum_y); k's, the
// opposite, goes straight to its velocity (a force that does not act is 0
// there, which leaves every velocity as it was).
inline void charge_one(double ax, double ay, double aq, int k, double& sum_x, double& sum_y) {
  double fx, fy;
  lane_force(ax - cxs[k], ay - cys[k], aq * cqs[k], fx, fy);
  sum_x += fx;
  sum_y += fy;
  cvxs[k] -= fx;
  cvys[k] -= fy;
}

// a's shares are summed in eight partial sums whatever the width of the
// unit: charged slot from + i goes to sum i mod 8, and the eight are added
// up in a fixed tree at the end.
constexpr int partial_sums = 8;

double add_up(const double* p) {
  return ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
}

// The charge forces between a (at ax, ay with charge aq) and the charged
// slots from..to - 1: their sum on a in (sum_x, sum_y), each one's opposite
// into that slot's velocity.
void sweep_plain(double ax, double ay, double aq, int from, int to, double& sum_x, double& sum_y) {
  double px[partial_sums] = {}, py[partial_sums] = {};
  for (int k = from; k < to; ++k)
    charge_one(ax, ay, aq, k, px[(k - from) % partial_sums], py[(k - from) % partial_sums]);
  sum_x = add_up(px);
  sum_y = add_up(py);
}

#ifdef QUARKWELL_X86_VECTORS
// AVX-512: the eight partial sums are the lanes of one register; the last
// few slots are done under a mask.
__attribute__((target("avx512f"))) void sweep_avx512(double ax, double ay, double aq, int from,
                                                     int to, double& sum_x, double& sum_y) {
  const double *cx = cxs.data(), *cy = cys.data(), *cq = cqs.data();
  double *cvx = cvxs.data(), *cvy = cvys.data();
  const __m512d pax = _mm512_set1_pd(ax), pay = _mm512_set1_pd(ay), paq = _mm512_set1_pd(aq);
  const __m512d min_d2 = _mm512_set1_pd(common_min_d2), max_d2 = _mm512_set1_pd(common_max_d2);
  const __m512d max_q = _mm512_set1_pd(common_max_q);
  __m512d acc_x = _mm512_setzero_pd(), acc_y = _mm512_setzero_pd();
  for (int k = from; k < to; k += partial_sums) {
    const __mmask8 lanes = to - k >= 8 ? 0xff : static_cast<__mmask8>((1u << (to - k)) - 1);
    const __m512d dx = _mm512_sub_pd(pax, _mm512_maskz_loadu_pd(lanes, cx + k));
    const __m512d dy = _mm512_sub_pd(pay, _mm512_maskz_loadu_pd(lanes, cy + k));
    const __m512d q = _mm512_mul_pd(paq, _mm512_maskz_loadu_pd(lanes, cq + k));
    const __m512d d2 = _mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy));
    const __mmask8 common = _mm512_mask_cmp_pd_mask(lanes, d2, min_d2, _CMP_GE_OQ) &
                            _mm512_mask_cmp_pd_mask(lanes, d2, max_d2, _CMP_LE_OQ) &
                            _mm512_mask_cmp_pd_mask(lanes, _mm512_abs_pd(q), max_q, _CMP_LE_OQ);
    if (common != lanes) {
      alignas(64) double px[partial_sums], py[partial_sums];
      _mm512_store_pd(px, acc_x);
      _mm512_store_pd(py, acc_y);
      for (int l = k; l < std::min(k + partial_sums, to); ++l)
        charge_one(ax, ay, aq, l, px[l - k], py[l - k]);
      acc_x = _mm512_load_pd(px);
      acc_y = _mm512_load_pd(py);
      continue;
    }
    const __m512d d = _mm512_maskz_sqrt_pd(lanes, d2);
    const __m512d g = _mm512_maskz_div_pd(lanes, q, _mm512_mul_pd(d2, d));
    const __m512d fx = _mm512_mul_pd(g, dx), fy = _mm512_mul_pd(g, dy);
    acc_x = _mm512_mask_add_pd(acc_x, lanes, acc_x, fx);
    acc_y = _mm512_mask_add_pd(acc_y, lanes, acc_y, fy);
    _mm512_mask_storeu_pd(cvx + k, lanes, _mm512_sub_pd(_mm512_maskz_loadu_pd(lanes, cvx + k), fx));
    _mm512_mask_storeu_pd(cvy + k, lanes, _mm512_sub_pd(_mm512_maskz_loadu_pd(lanes, cvy + k), fy));
  }
  alignas(64) double px[partial_sums], py[partial_sums];
  _mm512_store_pd(px, acc_x);
  _mm512_store_pd(py, acc_y);
  sum_x = add_up(px);
  sum_y = add_up(py);
}

// AVX2: the eight partial sums are the lanes of two registers, eight slots
// a step; the last few slots go through the plain code.
__attribute__((target("avx2"))) void sweep_avx2(double ax, double ay, double aq, int from, int to,
                                                double& sum_x, double& sum_y) {
  const double *cx = cxs.data(), *cy = cys.data(), *cq = cqs.data();
  double *cvx = cvxs.data(), *cvy = cvys.data();
  const __m256d pax = _mm256_set1_pd(ax), pay = _mm256_set1_pd(ay), paq = _mm256_set1_pd(aq);
  const __m256d min_d2 = _mm256_set1_pd(common_min_d2), max_d2 = _mm256_set1_pd(common_max_d2);
  const __m256d max_q = _mm256_set1_pd(common_max_q);
  const __m256d magnitude_bits = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  __m256d acc_x[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
  __m256d acc_y[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
  alignas(32) double px[partial_sums], py[partial_sums];
  int k = from;
  for (; k + partial_sums <= to; k += partial_sums) {
    __m256d dx[2], dy[2], q[2], d2[2];
    int common = 0;
    for (int h = 0; h < 2; ++h) {
      dx[h] = _mm256_sub_pd(pax, _mm256_loadu_pd(cx + k + 4 * h));
      dy[h] = _mm256_sub_pd(pay, _mm256_loadu_pd(cy + k + 4 * h));
      q[h] = _mm256_mul_pd(paq, _mm256_loadu_pd(cq + k + 4 * h));
      d2[h] = _mm256_add_pd(_mm256_mul_pd(dx[h], dx[h]), _mm256_mul_pd(dy[h], dy[h]));
      const __m256d in =
          _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(d2[h], min_d2, _CMP_GE_OQ),
                                      _mm256_cmp_pd(d2[h], max_d2, _CMP_LE_OQ)),
                        _mm256_cmp_pd(_mm256_and_pd(q[h], magnitude_bits), max_q, _CMP_LE_OQ));
      common |= _mm256_movemask_pd(in) << (4 * h);
    }
    if (common != 0xff) {
      for (int h = 0; h < 2; ++h) {
        _mm256_store_pd(px + 4 * h, acc_x[h]);
        _mm256_store_pd(py + 4 * h, acc_y[h]);
      }
      for (int l = k; l < k + partial_sums; ++l) charge_one(ax, ay, aq, l, px[l - k], py[l - k]);
      for (int h = 0; h < 2; ++h) {
        acc_x[h] = _mm256_load_pd(px + 4 * h);
        acc_y[h] = _mm256_load_pd(py + 4 * h);
      }
      continue;
    }
    for (int h = 0; h < 2; ++h) {
      const __m256d d = _mm256_sqrt_pd(d2[h]);
      const __m256d g = _mm256_div_pd(q[h], _mm256_mul_pd(d2[h], d));
      const __m256d fx = _mm256_mul_pd(g, dx[h]), fy = _mm256_mul_pd(g, dy[h]);
      acc_x[h] = _mm256_add_pd(acc_x[h], fx);
      acc_y[h] = _mm256_add_pd(acc_y[h], fy);
      double* vx = cvx + k + 4 * h;
      double* vy = cvy + k + 4 * h;
      _mm256_storeu_pd(vx, _mm256_sub_pd(_mm256_loadu_pd(vx), fx));
      _mm256_storeu_pd(vy, _mm256_sub_pd(_mm256_loadu_pd(vy), fy));
    }
  }
  for (int h = 0; h < 2; ++h) {
    _mm256_store_pd(px + 4 * h, acc_x[h]);
    _mm256_store_pd(py + 4 * h, acc_y[h]);
  }
  for (int l = k; l < to; ++l) charge_one(ax, ay, aq, l, px[l - k], py[l - k]);
  sum_x = add_up(px);
  sum_y = add_up(py);
}
#endif

using sweep_fn = void (*)(double, double, double, int, int, double&, double&);

sweep_fn sweep_for(vector_unit kind) {
#ifdef QUARKWELL_X86_VECTORS
  const bool avx512 = cpu_has_avx512();
  const bool avx2 = cpu_has_avx2();
  if (kind == vector_unit::avx512 || (kind == vector_unit::widest && avx512))
    return avx512 ? sweep_avx512 : nullptr;
  if (kind == vector_unit::avx2 || (kind == vector_unit::widest && avx2))
    return avx2 ? sweep_avx2 : nullptr;
#else
  if (kind != vector_unit::widest && kind != vector_unit::plain) return nullptr;
#endif
  return sweep_plain;
}

sweep_fn run_sweep = sweep_for(vector_unit::widest);

// Charge forces of a on the charged slots from..to - 1, and theirs on a.
void sweep(int a, int from, int to) {
  if (from >= to) return;
  double sum_x, sum_y;
  run_sweep(xs[a], ys[a], charges[a], from, to, sum_x, sum_y);
  vel_x(a) += sum_x;
  vel_y(a) += sum_y;
}

void moved(int i) {
  grid.moved(i);
  if (slot[i] >= 0) {
    cxs[slot[i]] = xs[i];
    cys[slot[i]] = ys[i];
  }
}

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
  const double ax = xs[a], ay = ys[a], bx = xs[b], by = ys[b];
  const double d_next = distance(ax + avx, ay + avy, bx + bvx, by + bvy);

  double nx, ny;
  if (ax == bx && ay == by) {
    // Coincident centres: the older one goes left, the newer one right.
    nx = older_tie_x;
    ny = 0;
  } else {
    unit_vector(ax - bx, ay - by, d_now, nx, ny);
  }

  const double ra = radii[a], rb = radii[b];
  if (!(d_next > d_now)) {
    // Closing amount J: each member's speed towards the other, weighted by
    // its radius, the square root of its mass.
    const double j =
        (elacities[a] * elacities[b]) * (rb * (bvx * nx + bvy * ny) - ra * (avx * nx + avy * ny));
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
  xs[a] = ax + nx * half_overlap;
  ys[a] = ay + ny * half_overlap;
  xs[b] = bx - nx * half_overlap;
  ys[b] = by - ny * half_overlap;
  moved(a);
  moved(b);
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
}  // namespace

bool use_vector_unit(vector_unit kind) {
  const sweep_fn chosen = sweep_for(kind);
  if (chosen == nullptr) return false;
#ifdef QUARKWELL_X86_VECTORS
  grid.use_wide_scan(chosen == sweep_avx512);
#endif
  run_sweep = chosen;
  return true;
}

void interact_pairs(std::list<particle>& ps) {
  load(ps);
  const int n = static_cast<int>(xs.size());
  grid.build(xs.data(), ys.data(), radii.data(), n);
  for (int a = 0; a < n; ++a) {
    const bool charged = slot[a] >= 0;
    int swept_to = charged ? slot[a] + 1 : 0;

    const double margin = margin_for(radii[a]);
    double gx = xs[a], gy = ys[a];
    // The candidates only narrow the search: each is put to the exact
    // overlap test, in list order, so a candidate more or less (whichever
    // scan of the grid found them) cannot change the result.
    candidates.clear();
    grid.gather(gx, gy, radii[a], margin, a + 1, candidates);
    std::size_t k = 0;
    while (k < candidates.size()) {
      const int b = candidates[k++];
      const double r = radii[a] + radii[b];
      if (clearly_apart(xs[a] - xs[b], ys[a] - ys[b], r)) continue;
      const double d = distance(xs[a], ys[a], xs[b], ys[b]);
      if (!(r > d)) continue;
      if (charged) {
        sweep(a, swept_to, charged_from[b]);
        swept_to = charged_from[b];  // b's own charge force, after the separation
      }
      separate(a, b, d);
      if (!(distance(xs[a], ys[a], gx, gy) <= 0.9 * margin)) {
        gx = xs[a];
        gy = ys[a];
        candidates.clear();
        grid.gather(gx, gy, radii[a], margin, b + 1, candidates);
        k = 0;
      }
    }
    if (charged) sweep(a, swept_to, charged_from[n]);
    grid.retire(a);
  }
  store(ps);
}

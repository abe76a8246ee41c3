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
#include "common/vector.h"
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

// Charge force between a (at ax, ay with charge aq) and charged particle k:
// f = qa qk / d² along the line of centres, a pushed away from k for like
// charges and k the other way by as much. As in magnetic_effect, nothing
// acts at distance 0 or where f is not finite; at an infinite distance f is
// 0. a's share is summed in (sum_x, sum_y), k's goes straight to its velocity.
inline void charge_one(double ax, double ay, double aq, int k, double& sum_x, double& sum_y) {
  const double dx = ax - cxs[k], dy = ay - cys[k];
  const double d = std::sqrt(dx * dx + dy * dy);
  const double f = (aq * cqs[k]) / (d * d);
  if (!(d > 0 && d < inf) || !std::isfinite(f)) return;
  const double fx = f * (dx / d), fy = f * (dy / d);
  sum_x += fx;
  sum_y += fy;
  cvxs[k] -= fx;
  cvys[k] -= fy;
}

void sweep_plain(double ax, double ay, double aq, int from, int to, double& sum_x, double& sum_y) {
  for (int k = from; k < to; ++k) charge_one(ax, ay, aq, k, sum_x, sum_y);
}

#ifdef QUARKWELL_X86_VECTORS
// The same, several charged particles at a time. 1/d comes from the
// processor's estimate refined by Newton steps, which is much cheaper than a
// square root and a division: with y near 1/d and e = 1 - d² y², the steps
// y (1 + e/2) and y (1 + e/2 + 3e²/8) multiply the number of correct bits
// by two and by three. Lanes where the estimate cannot be made (d² of 0,
// out of range, infinite or not a number) go through charge_one.

// AVX-512: eight at a time from a 14-bit estimate, to 42 bits and then past
// double precision. The estimate covers the whole range of normal numbers;
// an infinite d² gives a y of 0 and then a force that is not a number, which
// the mask drops, as the force there is 0 anyway. The last few are done
// under a mask.
__attribute__((target("avx512f"))) void sweep_avx512(double ax, double ay, double aq, int from,
                                                     int to, double& sum_x, double& sum_y) {
  const double *cx = cxs.data(), *cy = cys.data(), *cq = cqs.data();
  double *cvx = cvxs.data(), *cvy = cvys.data();
  const __m512d pax = _mm512_set1_pd(ax), pay = _mm512_set1_pd(ay), paq = _mm512_set1_pd(aq);
  const __m512d lo = _mm512_set1_pd(0x1p-1000);
  const __m512d one = _mm512_set1_pd(1), half = _mm512_set1_pd(0.5);
  const __m512d three_eighths = _mm512_set1_pd(0.375), infinity = _mm512_set1_pd(inf);
  __m512d acc_x = _mm512_setzero_pd(), acc_y = _mm512_setzero_pd();
  for (int k = from; k < to; k += 8) {
    const __mmask8 lanes = to - k >= 8 ? 0xff : static_cast<__mmask8>((1u << (to - k)) - 1);
    const __m512d dx = _mm512_sub_pd(pax, _mm512_maskz_loadu_pd(lanes, cx + k));
    const __m512d dy = _mm512_sub_pd(pay, _mm512_maskz_loadu_pd(lanes, cy + k));
    const __m512d d2 = _mm512_fmadd_pd(dx, dx, _mm512_mul_pd(dy, dy));
    if ((_mm512_cmp_pd_mask(d2, lo, _CMP_GE_OQ) & lanes) != lanes) {
      for (int l = k; l < std::min(k + 8, to); ++l) charge_one(ax, ay, aq, l, sum_x, sum_y);
      continue;
    }
    __m512d y = _mm512_maskz_rsqrt14_pd(0xff, d2);
    __m512d e = _mm512_fnmadd_pd(_mm512_mul_pd(d2, y), y, one);
    y = _mm512_fmadd_pd(_mm512_mul_pd(y, e), _mm512_fmadd_pd(e, three_eighths, half), y);
    e = _mm512_fnmadd_pd(_mm512_mul_pd(d2, y), y, one);
    y = _mm512_fmadd_pd(_mm512_mul_pd(y, e), half, y);

    const __m512d f = _mm512_mul_pd(_mm512_mul_pd(paq, _mm512_maskz_loadu_pd(lanes, cq + k)),
                                    _mm512_mul_pd(y, y));
    const __mmask8 acts = lanes & _mm512_cmp_pd_mask(_mm512_abs_pd(f), infinity, _CMP_LT_OQ);
    const __m512d fx = _mm512_maskz_mul_pd(acts, f, _mm512_mul_pd(dx, y));
    const __m512d fy = _mm512_maskz_mul_pd(acts, f, _mm512_mul_pd(dy, y));
    acc_x = _mm512_add_pd(acc_x, fx);
    acc_y = _mm512_add_pd(acc_y, fy);
    _mm512_mask_storeu_pd(cvx + k, lanes, _mm512_sub_pd(_mm512_maskz_loadu_pd(lanes, cvx + k), fx));
    _mm512_mask_storeu_pd(cvy + k, lanes, _mm512_sub_pd(_mm512_maskz_loadu_pd(lanes, cvy + k), fy));
  }
  alignas(64) double lanes_x[8], lanes_y[8];
  _mm512_store_pd(lanes_x, acc_x);
  _mm512_store_pd(lanes_y, acc_y);
  for (int l = 0; l < 8; ++l) {
    sum_x += lanes_x[l];
    sum_y += lanes_y[l];
  }
}

// AVX2: four at a time from the 12-bit single-precision estimate, to 24
// bits and then past double precision; the last few go through charge_one.
__attribute__((target("avx2,fma"))) void sweep_avx2(double ax, double ay, double aq, int from,
                                                    int to, double& sum_x, double& sum_y) {
  const double *cx = cxs.data(), *cy = cys.data(), *cq = cqs.data();
  double *cvx = cvxs.data(), *cvy = cvys.data();
  const __m256d pax = _mm256_set1_pd(ax), pay = _mm256_set1_pd(ay), paq = _mm256_set1_pd(aq);
  const __m256d lo = _mm256_set1_pd(0x1p-100), hi = _mm256_set1_pd(0x1p100);
  const __m256d one = _mm256_set1_pd(1), half = _mm256_set1_pd(0.5);
  const __m256d three_eighths = _mm256_set1_pd(0.375);
  const __m256d magnitude_bits = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  const __m256d infinity = _mm256_set1_pd(inf);
  __m256d acc_x = _mm256_setzero_pd(), acc_y = _mm256_setzero_pd();
  int k = from;
  for (; k + 4 <= to; k += 4) {
    const __m256d dx = _mm256_sub_pd(pax, _mm256_loadu_pd(cx + k));
    const __m256d dy = _mm256_sub_pd(pay, _mm256_loadu_pd(cy + k));
    const __m256d d2 = _mm256_fmadd_pd(dx, dx, _mm256_mul_pd(dy, dy));
    const __m256d usable =
        _mm256_and_pd(_mm256_cmp_pd(d2, lo, _CMP_GE_OQ), _mm256_cmp_pd(d2, hi, _CMP_LE_OQ));
    if (_mm256_movemask_pd(usable) != 0xf) {
      for (int l = k; l < k + 4; ++l) charge_one(ax, ay, aq, l, sum_x, sum_y);
      continue;
    }
    __m256d y = _mm256_cvtps_pd(_mm_rsqrt_ps(_mm256_cvtpd_ps(d2)));
    __m256d e = _mm256_fnmadd_pd(_mm256_mul_pd(d2, y), y, one);
    y = _mm256_fmadd_pd(_mm256_mul_pd(y, e), half, y);
    e = _mm256_fnmadd_pd(_mm256_mul_pd(d2, y), y, one);
    y = _mm256_fmadd_pd(_mm256_mul_pd(y, e), _mm256_fmadd_pd(e, three_eighths, half), y);

    const __m256d f =
        _mm256_mul_pd(_mm256_mul_pd(paq, _mm256_loadu_pd(cq + k)), _mm256_mul_pd(y, y));
    const __m256d finite = _mm256_cmp_pd(_mm256_and_pd(f, magnitude_bits), infinity, _CMP_LT_OQ);
    const __m256d fx = _mm256_and_pd(finite, _mm256_mul_pd(f, _mm256_mul_pd(dx, y)));
    const __m256d fy = _mm256_and_pd(finite, _mm256_mul_pd(f, _mm256_mul_pd(dy, y)));
    acc_x = _mm256_add_pd(acc_x, fx);
    acc_y = _mm256_add_pd(acc_y, fy);
    _mm256_storeu_pd(cvx + k, _mm256_sub_pd(_mm256_loadu_pd(cvx + k), fx));
    _mm256_storeu_pd(cvy + k, _mm256_sub_pd(_mm256_loadu_pd(cvy + k), fy));
  }
  alignas(32) double lanes_x[4], lanes_y[4];
  _mm256_store_pd(lanes_x, acc_x);
  _mm256_store_pd(lanes_y, acc_y);
  sum_x += (lanes_x[0] + lanes_x[1]) + (lanes_x[2] + lanes_x[3]);
  sum_y += (lanes_y[0] + lanes_y[1]) + (lanes_y[2] + lanes_y[3]);
  sweep_plain(ax, ay, aq, k, to, sum_x, sum_y);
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
  double sum_x = 0, sum_y = 0;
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
    nx = std::cos(older_tie_angle);
    ny = 0;
  } else if (d_now > 0 && d_now < inf) {
    nx = (ax - bx) / d_now;
    ny = (ay - by) / d_now;
  } else {
    const double theta = argument(ax - bx, ay - by);
    nx = std::cos(theta);
    ny = std::sin(theta);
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

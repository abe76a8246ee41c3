// The charge sweep and the grid's scan, written once over a lane type L that
// holds L::width doubles. Each vector unit instantiates them in its own file
// (physics/lanes_*.cpp) with its lane type in an anonymous namespace, so the
// instances have internal linkage and code built for a wide unit is never
// shared with another unit's file. For the same reason nothing here calls an
// inline function of the standard library.
//
// L gives:
//   width                       doubles a vector
//   vec, mask                   a vector of doubles, a set of lanes
//   set(v)                      every lane v
//   load(p), store(p, v)        width doubles at p
//   lanes(lo, hi)               the lanes lo..hi - 1 (clamped to 0..width)
//   load(p, m), store(p, v, m)  only the lanes of m; a load gives 0 elsewhere
//   add sub mul div sqrt abs    lane by lane, correctly rounded
//   ge le lt                    comparisons, false where either is not a number
//   both(m, n), bits(m)         intersection; lane i as bit i
//   select(m, a, b)             a in the lanes of m, b elsewhere
//   index, load_index(p[, m])   width ints
//   at_least(i, v)              the lanes whose int is at least v
//   compress(out, i, m)         the ints of the lanes of m, in lane order, to
//                               out; returns their count; may write up to
//                               width ints
#pragma once

#include <cfloat>

#include "physics/vector_units.h"

// Charge force of charged particle k on a: with (dx, dy) the offset from k
// to a and q the product of the charges, f = q / d² along the line of
// centres, a pushed away from k for like charges. As in magnetic_effect,
// nothing acts at distance 0 or where f is not finite.
//
// Where d² and q lie in the common range the steps all stay finite and
// normal, f acts, and (fx, fy) = q / (d² d) (dx, dy): one square root and
// one division, which the vectors compute lane by lane. Elsewhere
// (near-coincident, far, or huge charges) it is f (dx / d, dy / d) with the
// tests of magnetic_effect; a chunk of slots with any such lane is handed to
// the scalar code, which is the definition for every lane.
constexpr double common_min_d2 = 0x1p-600, common_max_d2 = 0x1p600, common_max_q = 0x1p100;

template <class L>
struct lane_kernels {
  static_assert(partial_sums % L::width == 0, "the partial sums fill whole vectors");
  // Vectors per chunk of eight slots: chunk slot r * width + i is lane i of
  // vector r, and the partial sums are those vectors' lanes.
  static constexpr int vectors = partial_sums / L::width;
  using vec = typename L::vec;
  using mask = typename L::mask;

  static void lane_force(double dx, double dy, double q, double& fx, double& fy) {
    const double d2 = dx * dx + dy * dy;
    const double d = __builtin_sqrt(d2);
    if (d2 >= common_min_d2 && d2 <= common_max_d2 && __builtin_fabs(q) <= common_max_q) {
      const double g = q / (d2 * d);
      fx = g * dx;
      fy = g * dy;
      return;
    }
    const double f = q / (d * d);
    if (!(d > 0 && d <= DBL_MAX) || !(f >= -DBL_MAX && f <= DBL_MAX)) {
      fx = fy = 0;
      return;
    }
    fx = f * (dx / d);
    fy = f * (dy / d);
  }

  static void sweep(const charged_arrays& c, double ax, double ay, double aq, int k0, int k1,
                    double* sum_x, double* sum_y) {
    if (k0 >= k1) return;
    const point a{L::set(ax), L::set(ay), L::set(aq), ax, ay, aq};
    const charged_arrays arrays = c;
    vec acc_x[vectors], acc_y[vectors];
    for (int r = 0; r < vectors; ++r) {
      acc_x[r] = L::load(sum_x + r * L::width);
      acc_y[r] = L::load(sum_y + r * L::width);
    }
    // Chunks start at multiples of eight, so that a slot's lane is its
    // residue; the first and last chunk may be partial.
    for (int k = k0 - k0 % partial_sums; k < k1; k += partial_sums) {
      const int lo = k0 > k ? k0 - k : 0, hi = k1 - k < partial_sums ? k1 - k : partial_sums;
      if (lo == 0 && hi == partial_sums)
        chunk<false>(arrays, a, k, lo, hi, acc_x, acc_y);
      else
        chunk<true>(arrays, a, k, lo, hi, acc_x, acc_y);
    }
    for (int r = 0; r < vectors; ++r) {
      L::store(sum_x + r * L::width, acc_x[r]);
      L::store(sum_y + r * L::width, acc_y[r]);
    }
  }

  static int scan(const double* ex, const double* ey, const int* index, int from, int to, double px,
                  double py, double reach, int first, int* found, int count) {
    const vec qx = L::set(px), qy = L::set(py), reach2 = L::set(reach * reach);
    int k = from;
    for (; to - k >= L::width; k += L::width) {
      const vec dx = L::sub(L::load(ex + k), qx), dy = L::sub(L::load(ey + k), qy);
      const vec d2 = L::add(L::mul(dx, dx), L::mul(dy, dy));
      const typename L::index ids = L::load_index(index + k);
      count += L::compress(found + count, ids, L::both(L::lt(d2, reach2), L::at_least(ids, first)));
    }
    if (k < to) {
      const mask m = L::lanes(0, to - k);
      const vec dx = L::sub(L::load(ex + k, m), qx), dy = L::sub(L::load(ey + k, m), qy);
      const vec d2 = L::add(L::mul(dx, dx), L::mul(dy, dy));
      const typename L::index ids = L::load_index(index + k, m);
      const mask hit = L::both(m, L::both(L::lt(d2, reach2), L::at_least(ids, first)));
      count += L::compress(found + count, ids, hit);
    }
    return count;
  }

 private:
  struct point {
    vec x, y, q;
    double sx, sy, sq;
  };

  // The slots k + lo .. k + hi - 1 of the chunk at k; `partial` where that
  // is not the whole chunk. The forces come from the vector formula, or, if
  // a slot lies outside the common range, from the definition slot by slot;
  // either way they are then summed and applied lane by lane. The loops over
  // the chunk's vectors (at most eight) are unrolled so that the plain unit's
  // lanes stay in registers.
  template <bool partial>
  static void chunk(const charged_arrays c, const point& a, int k, int lo, int hi, vec* acc_x,
                    vec* acc_y) {
    mask active[vectors];
    vec dx[vectors], dy[vectors], q[vectors], d2[vectors], fx[vectors], fy[vectors];
    unsigned outside = 0;
#pragma GCC unroll 8
    for (int r = 0; r < vectors; ++r) {
      const int at = k + r * L::width;
      if (partial) {
        active[r] = L::lanes(lo - r * L::width, hi - r * L::width);
        dx[r] = L::sub(a.x, L::load(c.x + at, active[r]));
        dy[r] = L::sub(a.y, L::load(c.y + at, active[r]));
        q[r] = L::mul(a.q, L::load(c.q + at, active[r]));
      } else {
        dx[r] = L::sub(a.x, L::load(c.x + at));
        dy[r] = L::sub(a.y, L::load(c.y + at));
        q[r] = L::mul(a.q, L::load(c.q + at));
      }
      d2[r] = L::add(L::mul(dx[r], dx[r]), L::mul(dy[r], dy[r]));
      const mask common =
          L::both(L::both(L::ge(d2[r], L::set(common_min_d2)), L::le(d2[r], L::set(common_max_d2))),
                  L::le(L::abs(q[r]), L::set(common_max_q)));
      const unsigned wanted = partial ? L::bits(active[r]) : (1u << L::width) - 1;
      outside |= wanted & ~L::bits(common);
    }
    if (outside == 0) {
#pragma GCC unroll 8
      for (int r = 0; r < vectors; ++r) {
        const vec d = L::sqrt(d2[r]);
        const vec g = L::div(q[r], L::mul(d2[r], d));
        fx[r] = L::mul(g, dx[r]);
        fy[r] = L::mul(g, dy[r]);
      }
    } else {
      double sx[partial_sums] = {}, sy[partial_sums] = {};
      for (int i = lo; i < hi; ++i)
        lane_force(a.sx - c.x[k + i], a.sy - c.y[k + i], a.sq * c.q[k + i], sx[i], sy[i]);
#pragma GCC unroll 8
      for (int r = 0; r < vectors; ++r) {
        fx[r] = L::load(sx + r * L::width);
        fy[r] = L::load(sy + r * L::width);
      }
    }
#pragma GCC unroll 8
    for (int r = 0; r < vectors; ++r) {
      const int at = k + r * L::width;
      if (partial) {
        acc_x[r] = L::select(active[r], L::add(acc_x[r], fx[r]), acc_x[r]);
        acc_y[r] = L::select(active[r], L::add(acc_y[r], fy[r]), acc_y[r]);
        L::store(c.vx + at, L::sub(L::load(c.vx + at, active[r]), fx[r]), active[r]);
        L::store(c.vy + at, L::sub(L::load(c.vy + at, active[r]), fy[r]), active[r]);
      } else {
        acc_x[r] = L::add(acc_x[r], fx[r]);
        acc_y[r] = L::add(acc_y[r], fy[r]);
        L::store(c.vx + at, L::sub(L::load(c.vx + at), fx[r]));
        L::store(c.vy + at, L::sub(L::load(c.vy + at), fy[r]));
      }
    }
  }
};

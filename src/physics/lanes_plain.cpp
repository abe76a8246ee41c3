// The plain unit: one double a lane, the baseline instructions of every
// processor.
#include "physics/lane_kernels.h"

namespace {
// Runs the shared charge sweep and grid scan one double at a time, with a bool as the mask and a
// plain int as the index. A chunk of eight slots is thus eight separate vectors, and the kernels
// reach the outside through one static table.
struct plain_lanes {
  static constexpr int width = 1;
  using vec = double;
  using mask = bool;
  using index = int;

  static vec set(double v) { return v; }
  static vec load(const double* p) { return *p; }
  static void store(double* p, vec v) { *p = v; }
  // Lane 0 is the sole lane, so a chunk with lo = 3 asks for lanes(1, ...) at vector 2, off, and
  // lanes(0, ...) at vector 3, on.
  static mask lanes(int lo, int hi) { return lo <= 0 && hi > 0; }
  static vec load(const double* p, mask m) { return m ? *p : 0.0; }
  static void store(double* p, vec v, mask m) {
    if (m) *p = v;
  }
  static vec add(vec a, vec b) { return a + b; }
  static vec sub(vec a, vec b) { return a - b; }
  static vec mul(vec a, vec b) { return a * b; }
  static vec div(vec a, vec b) { return a / b; }
  static vec sqrt(vec a) { return __builtin_sqrt(a); }
  static vec abs(vec a) { return __builtin_fabs(a); }
  static mask ge(vec a, vec b) { return a >= b; }
  static mask le(vec a, vec b) { return a <= b; }
  static mask lt(vec a, vec b) { return a < b; }
  static mask both(mask a, mask b) { return a && b; }
  static unsigned bits(mask m) { return m ? 1u : 0u; }
  static vec select(mask m, vec a, vec b) { return m ? a : b; }
  static index load_index(const int* p) { return *p; }
  static index load_index(const int* p, mask m) { return m ? *p : -1; }
  static mask at_least(index i, int v) { return i >= v; }
  // Writes even without a hit, sparing a branch; the count then stays, so the next write lands on
  // the same place. The caller needs room for one int past its finds.
  static int compress(int* out, index i, mask m) {
    *out = i;
    return m ? 1 : 0;
  }
};

const unit_kernels kernels{"plain", lane_kernels<plain_lanes>::sweep,
                           lane_kernels<plain_lanes>::scan};
}  // namespace

const unit_kernels* plain_kernels() { return &kernels; }

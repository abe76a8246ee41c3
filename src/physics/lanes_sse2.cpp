// The SSE2 unit: two doubles a 128-bit lane vector, which every x86-64
// processor has; the widest unit on one without AVX2, and natively the
// width the page's WebAssembly lanes have.
#include "physics/lane_kernels.h"

#ifdef __SSE2__
#include <emmintrin.h>

#include "physics/two_lane_index.h"

namespace {
struct sse2_lanes {
  static constexpr int width = 2;
  using vec = __m128d;
  using mask = __m128d;  // a lane all ones or all zeros
  using index = two_lane_index;

  static vec set(double v) { return _mm_set1_pd(v); }
  static vec load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, vec v) { _mm_storeu_pd(p, v); }
  static mask on(bool lo, bool hi) {
    return _mm_castsi128_pd(_mm_set_epi64x(hi ? -1 : 0, lo ? -1 : 0));
  }
  static mask lanes(int lo, int hi) { return on(lo <= 0 && hi > 0, lo <= 1 && hi > 1); }
  // SSE2 has no masked loads and stores: lane by lane, so that an inactive
  // lane's memory is never touched.
  static vec load(const double* p, mask m) {
    const unsigned set = bits(m);
    return _mm_set_pd(set & 2 ? p[1] : 0.0, set & 1 ? p[0] : 0.0);
  }
  static void store(double* p, vec v, mask m) {
    const unsigned set = bits(m);
    if (set & 1) _mm_storel_pd(p, v);
    if (set & 2) _mm_storeh_pd(p + 1, v);
  }
  static vec add(vec a, vec b) { return _mm_add_pd(a, b); }
  static vec sub(vec a, vec b) { return _mm_sub_pd(a, b); }
  static vec mul(vec a, vec b) { return _mm_mul_pd(a, b); }
  static vec div(vec a, vec b) { return _mm_div_pd(a, b); }
  static vec sqrt(vec a) { return _mm_sqrt_pd(a); }
  static vec abs(vec a) {
    return _mm_and_pd(a, _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff)));
  }
  static mask ge(vec a, vec b) { return _mm_cmpge_pd(a, b); }
  static mask le(vec a, vec b) { return _mm_cmple_pd(a, b); }
  static mask lt(vec a, vec b) { return _mm_cmplt_pd(a, b); }
  static mask both(mask a, mask b) { return _mm_and_pd(a, b); }
  static unsigned bits(mask m) { return static_cast<unsigned>(_mm_movemask_pd(m)); }
  static vec select(mask m, vec a, vec b) {
    return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b));
  }
  static index load_index(const int* p) { return index::load(p); }
  static index load_index(const int* p, mask m) { return index::load(p, bits(m)); }
  static mask at_least(index i, int v) { return on(i.lane[0] >= v, i.lane[1] >= v); }
  static int compress(int* out, index i, mask m) { return i.compress(out, bits(m)); }
};

const unit_kernels kernels{"sse2", lane_kernels<sse2_lanes>::sweep, lane_kernels<sse2_lanes>::scan};
}  // namespace

const unit_kernels* sse2_kernels() { return &kernels; }
#else
const unit_kernels* sse2_kernels() { return nullptr; }
#endif

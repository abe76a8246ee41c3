// The WebAssembly unit: two doubles a 128-bit lane vector, in a build for
// WebAssembly with its SIMD instructions (-msimd128); there every engine that
// loads the module runs them, so no question is asked of the processor.
#include "physics/lane_kernels.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>

#include "physics/two_lane_index.h"

namespace {
struct simd128_lanes {
  static constexpr int width = 2;
  using vec = v128_t;
  using mask = v128_t;  // a lane all ones or all zeros
  using index = two_lane_index;

  static vec set(double v) { return wasm_f64x2_splat(v); }
  static vec load(const double* p) { return wasm_v128_load(p); }
  static void store(double* p, vec v) { wasm_v128_store(p, v); }
  static mask lanes(int lo, int hi) {
    return wasm_i64x2_make(lo <= 0 && hi > 0 ? -1 : 0, lo <= 1 && hi > 1 ? -1 : 0);
  }
  // WebAssembly has no masked loads and stores: lane by lane, so that an
  // inactive lane's memory is never touched.
  static vec load(const double* p, mask m) {
    const unsigned on = bits(m);
    return wasm_f64x2_make(on & 1 ? p[0] : 0.0, on & 2 ? p[1] : 0.0);
  }
  static void store(double* p, vec v, mask m) {
    const unsigned on = bits(m);
    if (on & 1) p[0] = wasm_f64x2_extract_lane(v, 0);
    if (on & 2) p[1] = wasm_f64x2_extract_lane(v, 1);
  }
  static vec add(vec a, vec b) { return wasm_f64x2_add(a, b); }
  static vec sub(vec a, vec b) { return wasm_f64x2_sub(a, b); }
  static vec mul(vec a, vec b) { return wasm_f64x2_mul(a, b); }
  static vec div(vec a, vec b) { return wasm_f64x2_div(a, b); }
  static vec sqrt(vec a) { return wasm_f64x2_sqrt(a); }
  static vec abs(vec a) { return wasm_f64x2_abs(a); }
  static mask ge(vec a, vec b) { return wasm_f64x2_ge(a, b); }
  static mask le(vec a, vec b) { return wasm_f64x2_le(a, b); }
  static mask lt(vec a, vec b) { return wasm_f64x2_lt(a, b); }
  static mask both(mask a, mask b) { return wasm_v128_and(a, b); }
  static unsigned bits(mask m) { return wasm_i64x2_bitmask(m); }
  static vec select(mask m, vec a, vec b) { return wasm_v128_bitselect(a, b, m); }
  static index load_index(const int* p) { return index::load(p); }
  static index load_index(const int* p, mask m) { return index::load(p, bits(m)); }
  static mask at_least(index i, int v) {
    return wasm_i64x2_make(i.lane[0] >= v ? -1 : 0, i.lane[1] >= v ? -1 : 0);
  }
  static int compress(int* out, index i, mask m) { return i.compress(out, bits(m)); }
};

const unit_kernels kernels{"simd128", lane_kernels<simd128_lanes>::sweep,
                           lane_kernels<simd128_lanes>::scan};
}  // namespace

const unit_kernels* simd128_kernels() { return &kernels; }
#else
const unit_kernels* simd128_kernels() { return nullptr; }
#endif

// The AVX-512 unit: eight doubles a lane vector, lanes chosen by mask
// registers. Built with AVX-512 F and VL enabled for this file alone (see
// CMakeLists.txt); the pair loop runs it only where the processor has both.
#include "physics/lane_kernels.h"

#if defined(__AVX512F__) && defined(__AVX512VL__)
#include <immintrin.h>

namespace {
struct avx512_lanes {
  static constexpr int width = 8;
  using vec = __m512d;
  using mask = __mmask8;
  using index = __m256i;

  static vec set(double v) { return _mm512_set1_pd(v); }
  static vec load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, vec v) { _mm512_storeu_pd(p, v); }
  static mask lanes(int lo, int hi) {
    lo = lo < 0 ? 0 : lo;
    hi = hi > width ? width : hi;
    return hi <= lo ? 0 : static_cast<mask>(((1u << hi) - 1) & ~((1u << lo) - 1));
  }
  static vec load(const double* p, mask m) { return _mm512_maskz_loadu_pd(m, p); }
  static void store(double* p, vec v, mask m) { _mm512_mask_storeu_pd(p, m, v); }
  static vec add(vec a, vec b) { return _mm512_add_pd(a, b); }
  static vec sub(vec a, vec b) { return _mm512_sub_pd(a, b); }
  static vec mul(vec a, vec b) { return _mm512_mul_pd(a, b); }
  static vec div(vec a, vec b) { return _mm512_div_pd(a, b); }
  // g++ 12 warns of an uninitialised value inside the unmasked square root's
  // own definition; the zero-masked form with every lane is the same.
  static vec sqrt(vec a) { return _mm512_maskz_sqrt_pd(0xff, a); }
  static vec abs(vec a) { return _mm512_abs_pd(a); }
  static mask ge(vec a, vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
  static mask le(vec a, vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
  static mask lt(vec a, vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static mask both(mask a, mask b) { return static_cast<mask>(a & b); }
  static unsigned bits(mask m) { return m; }
  static vec select(mask m, vec a, vec b) { return _mm512_mask_blend_pd(m, b, a); }
  static index load_index(const int* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static index load_index(const int* p, mask m) { return _mm256_maskz_loadu_epi32(m, p); }
  static mask at_least(index i, int v) {
    return _mm256_cmp_epi32_mask(i, _mm256_set1_epi32(v), _MM_CMPINT_NLT);
  }
  static int compress(int* out, index i, mask m) {
    _mm256_mask_compressstoreu_epi32(out, m, i);
    return __builtin_popcount(m);
  }
};

const unit_kernels kernels{"avx512", lane_kernels<avx512_lanes>::sweep,
                           lane_kernels<avx512_lanes>::scan};
}  // namespace

const unit_kernels* avx512_kernels() { return &kernels; }
#else
const unit_kernels* avx512_kernels() { return nullptr; }
#endif

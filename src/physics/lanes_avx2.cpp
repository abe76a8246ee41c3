// The AVX2 unit: four doubles a lane vector. Built with AVX2 enabled for this
// file alone (see CMakeLists.txt); the pair loop runs it only where the
// processor has AVX2.
#include "physics/lane_kernels.h"

#ifdef __AVX2__
#include <immintrin.h>

namespace {
// The compressing store's shuffles: for each set of the four lanes, the bytes
// of its ints moved to the front, in lane order.
struct compress_table {
  alignas(16) unsigned char shuffle[16][16];
  constexpr compress_table() : shuffle() {
    for (int set = 0; set < 16; ++set) {
      int to = 0;
      for (int lane = 0; lane < 4; ++lane) {
        if (!(set >> lane & 1)) continue;
        for (int b = 0; b < 4; ++b)
          shuffle[set][4 * to + b] = static_cast<unsigned char>(4 * lane + b);
        ++to;
      }
      for (int b = 4 * to; b < 16; ++b) shuffle[set][b] = 0x80;
    }
  }
};
constexpr compress_table compressing;

struct avx2_lanes {
  static constexpr int width = 4;
  using vec = __m256d;
  using mask = __m256d;  // a lane all ones or all zeros
  using index = __m128i;

  static vec set(double v) { return _mm256_set1_pd(v); }
  static vec load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, vec v) { _mm256_storeu_pd(p, v); }
  static mask lanes(int lo, int hi) {
    const __m256i lane = _mm256_setr_epi64x(0, 1, 2, 3);
    return _mm256_castsi256_pd(
        _mm256_andnot_si256(_mm256_cmpgt_epi64(_mm256_set1_epi64x(lo), lane),
                            _mm256_cmpgt_epi64(_mm256_set1_epi64x(hi), lane)));
  }
  static vec load(const double* p, mask m) { return _mm256_maskload_pd(p, _mm256_castpd_si256(m)); }
  static void store(double* p, vec v, mask m) { _mm256_maskstore_pd(p, _mm256_castpd_si256(m), v); }
  static vec add(vec a, vec b) { return _mm256_add_pd(a, b); }
  static vec sub(vec a, vec b) { return _mm256_sub_pd(a, b); }
  static vec mul(vec a, vec b) { return _mm256_mul_pd(a, b); }
  static vec div(vec a, vec b) { return _mm256_div_pd(a, b); }
  static vec sqrt(vec a) { return _mm256_sqrt_pd(a); }
  static vec abs(vec a) {
    return _mm256_and_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff)));
  }
  static mask ge(vec a, vec b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
  static mask le(vec a, vec b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  static mask lt(vec a, vec b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static mask both(mask a, mask b) { return _mm256_and_pd(a, b); }
  static unsigned bits(mask m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
  static vec select(mask m, vec a, vec b) { return _mm256_blendv_pd(b, a, m); }
  static index load_index(const int* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static index load_index(const int* p, mask m) {
    // The low half of each 64-bit lane of m, as a mask of 32-bit lanes.
    const __m256i halves = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(m),
                                                       _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm_maskload_epi32(p, _mm256_castsi256_si128(halves));
  }
  static mask at_least(index i, int v) {
    const __m128i below = _mm_cmpgt_epi32(_mm_set1_epi32(v), i);
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_xor_si128(below, _mm_set1_epi32(-1))));
  }
  static int compress(int* out, index i, mask m) {
    const unsigned set = bits(m);
    const __m128i order =
        _mm_load_si128(reinterpret_cast<const __m128i*>(compressing.shuffle[set]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(i, order));
    return __builtin_popcount(set);
  }
};

const unit_kernels kernels{"avx2", lane_kernels<avx2_lanes>::sweep, lane_kernels<avx2_lanes>::scan};
}  // namespace

const unit_kernels* avx2_kernels() { return &kernels; }
#else
const unit_kernels* avx2_kernels() { return nullptr; }
#endif

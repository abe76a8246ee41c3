#include "physics/vector_units.h"

#include "common/cpu.h"

const unit_kernels* kernels_for(vector_unit kind) {
  switch (kind) {
    case vector_unit::plain: return plain_kernels();
    // A wide unit's code may run only once the processor has said it has the
    // instructions.
    case vector_unit::avx2: return cpu_has_avx2() ? avx2_kernels() : nullptr;
    case vector_unit::avx512: return cpu_has_avx512() ? avx512_kernels() : nullptr;
    // Present only in a build for WebAssembly with SIMD, which every engine
    // that loads it runs.
    case vector_unit::simd128: return simd128_kernels();
    // Every x86-64 processor has SSE2; a build for another has no such lanes.
    case vector_unit::sse2: return sse2_kernels();
    case vector_unit::widest:
      for (vector_unit wide :
           {vector_unit::avx512, vector_unit::avx2, vector_unit::sse2, vector_unit::simd128})
        if (const unit_kernels* k = kernels_for(wide)) return k;
      return plain_kernels();
  }
  return nullptr;
}

std::vector<vector_unit> available_units() {
  std::vector<vector_unit> units;
  for (vector_unit kind : {vector_unit::plain, vector_unit::simd128, vector_unit::sse2,
                           vector_unit::avx2, vector_unit::avx512})
    if (kernels_for(kind) != nullptr) units.push_back(kind);
  return units;
}

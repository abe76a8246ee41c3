#include "common/cpu.h"

bool cpu_has_avx512() {
#ifdef QUARKWELL_X86_VECTORS
  __builtin_cpu_init();  // this may run before the constructors that would do it
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}

bool cpu_has_avx2() {
#ifdef QUARKWELL_X86_VECTORS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

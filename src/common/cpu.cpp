#include "common/cpu.h"

// Where the compiler can ask the processor; elsewhere no wide unit is built.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUARKWELL_X86_VECTORS 1
#endif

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

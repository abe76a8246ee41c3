// What the processor offers beyond the x86-64 baseline, for the code paths
// written with vector intrinsics. Both answers may be asked for before
// main(), from static initialisers.
#pragma once

// Set where vector intrinsics and run-time feature checks are available.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUARKWELL_X86_VECTORS 1
#endif

// AVX-512 with its 256-bit forms (F and VL).
bool cpu_has_avx512();
// AVX2.
bool cpu_has_avx2();

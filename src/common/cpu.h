// What the processor offers beyond the x86-64 baseline, for the code paths
// written with vector intrinsics. Both answers may be asked for before
// main(), from static initialisers.
#pragma once

// AVX-512 with its 256-bit forms (F and VL).
bool cpu_has_avx512();
// AVX2.
bool cpu_has_avx2();

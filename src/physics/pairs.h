// Choice of the vector instructions inside the fast pair loop: those of its
// charge sweep and of the grid's scan of its cells (AVX-512 only; the AVX2
// and plain choices scan one entry at a time). The loop uses the widest the
// processor offers; the narrower ones give the same result up to rounding
// and are chosen only to check them on such a processor.
#pragma once

enum class vector_unit { widest, avx512, avx2, plain };

// Makes the fast pair loop use `kind` from now on; false, and no change, if
// the processor (or the build) does not have it.
bool use_vector_unit(vector_unit kind);

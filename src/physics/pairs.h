// Choice of the charge sweep inside the fast pair loop. The loop uses the
// widest one the processor offers; the narrower ones give the same result
// up to rounding and are chosen only to check them on such a processor.
#pragma once

enum class charge_sweep { widest, avx512, avx2, plain };

// Makes the fast pair loop use `kind` from now on; false, and no change, if
// the processor (or the build) does not have it.
bool use_charge_sweep(charge_sweep kind);

// The vector units the fast pair loop can run on, and the two kernels each
// one supplies: the charge sweep and the grid's scan of a run of cell
// entries. Both kernels are written once, over a lane type
// (physics/lane_kernels.h); each unit is one file that gives its lane type
// (physics/lanes_*.cpp). Every unit gives the same bits.
#pragma once

#include <vector>

// Choice of the vector instructions inside the fast pair loop: AVX-512 or
// AVX2 on x86-64 processors that have them, SSE2 on every x86-64 one,
// WebAssembly's 128-bit SIMD in a build for it, plain everywhere. `widest`
// is the widest this processor and build offer; the narrower ones give the
// same result bit for bit and are chosen only to check that.
enum class vector_unit { widest, avx512, avx2, sse2, simd128, plain };

// The charged particles as the sweep sees them, in list order: positions and
// charges to read, velocities to change.
struct charged_arrays {
  const double *x, *y, *q;
  double *vx, *vy;
};

// A charged particle a's share of the charge forces is summed in eight partial
// sums whatever the width of the unit: slot k goes to the sum of its residue,
// k mod 8. Every sum receives its slots in ascending order; the pair loop adds
// the eight up in a fixed tree starting from the residue of the slot the sweep
// began at, which makes a's sum independent of the width.
constexpr int partial_sums = 8;

// The charge forces between a (at ax, ay with charge aq) and the charged slots
// k0..k1 - 1: a's shares added to sum_x[k mod 8] and sum_y[k mod 8], each
// slot's opposite to its velocity.
using sweep_fn = void (*)(const charged_arrays& c, double ax, double ay, double aq, int k0, int k1,
                          double* sum_x, double* sum_y);

// Appends to found, from found[count] on, the cell entries from..to - 1 whose
// index is at least `first` and whose centre lies within `reach` of (px, py);
// returns the new count. It may write up to partial_sums entries past the
// last one it keeps.
using scan_fn = int (*)(const double* ex, const double* ey, const int* index, int from, int to,
                        double px, double py, double reach, int first, int* found, int count);

struct unit_kernels {
  const char* name;
  sweep_fn sweep;
  scan_fn scan;
};

// The kernels of `kind`, or nullptr if the processor or the build lacks it.
const unit_kernels* kernels_for(vector_unit kind);
// Every unit this processor and build offer, narrowest first.
std::vector<vector_unit> available_units();

// The lane type files: each unit's kernels, or nullptr where the build has no
// such lanes (the processor is asked by kernels_for).
const unit_kernels* plain_kernels();
const unit_kernels* avx2_kernels();
const unit_kernels* avx512_kernels();
const unit_kernels* simd128_kernels();
const unit_kernels* sse2_kernels();

// The fixed, seeded scenes of the benchmark and of the stored digests. The
// places come from the raw 64-bit Mersenne Twister, which the C++ standard
// fixes, so every standard library builds the same scene.
#pragma once

#include <cstdint>

enum class scene_kind { pile, gas, mixed, clusters };
constexpr scene_kind all_scenes[] = {scene_kind::pile, scene_kind::gas, scene_kind::mixed,
                                     scene_kind::clusters};

// "pile": no charges; "gas": charges +0.005 and -0.005 alternating;
// "mixed": one particle in ten charged, the signs alternating; in these
// every particle has mass 0.001 and is at rest, anywhere in the world.
// "clusters": tight, overlapping clusters of particles of several masses,
// charges and elacities, moving, with centres that coincide or nearly do
// (down to 1e-300 apart), and a cursor pulling the selected one.
// The last particle is selected.
const char* scene_name(scene_kind kind);
// Replaces the world by the scene with n particles.
void make_scene(scene_kind kind, int n);
// Digest of the scene with n particles after `ticks` of the program's tick
// on an 800 by 800 draw window.
std::uint64_t scene_digest(scene_kind kind, int n, int ticks);

// The benchmark's fixed scenes: seeded random places in the world, every
// particle of mass 0.001 and at rest, the last one selected.
#pragma once

#include <string>

enum class scene_kind { pile, gas, mixed };

// "pile": no charges; "gas": charges +0.005 and -0.005 alternating;
// "mixed": one particle in ten charged, the signs alternating.
const char* scene_name(scene_kind kind);
// Replaces the world by the scene with n particles.
void make_scene(scene_kind kind, int n);

// The ready-made worlds: the fixed, seeded scenes of the benchmark and of
// the stored digests, and small scenes that show what the program does,
// which `quarkwell --scene NAME` opens. The places come from the raw 64-bit
// Mersenne Twister, which the C++ standard fixes, so every standard library
// builds the same scene.
#pragma once

#include <cstdint>
#include <string>

enum class scene_kind { pile, gas, mixed, clusters, orbit, cradle, box };

// "pile": no charges; "gas": charges +0.005 and -0.005 alternating;
// "mixed": one particle in ten charged, the signs alternating; in these
// every particle has mass 0.001 and is at rest, anywhere in the world.
// "clusters": tight, overlapping clusters of particles of several masses,
// charges and elacities, moving, with centres that coincide or nearly do
// (down to 1e-300 apart), and a cursor pulling the selected one.
// These four take a count of particles. The small ones have no gravity and
// no drag, and a count of their own: "orbit", two opposite charges circling
// their common centre; "cradle", a row of equal masses at rest, touching,
// and one more coming from the left to strike it; "box", particles moving
// every way in the box.
// The last particle is selected, but in "cradle" the striking one.
struct scene_info {
  scene_kind kind;
  const char* name;
  const char* description;  // one line, for the list of scenes
  bool takes_count;         // NAME:COUNT chooses the count of particles
  int count;                // the count when none is given; a fixed scene's own
};

// Every scene, once; the list of scenes shows them in this order.
inline constexpr scene_info all_scenes[] = {
    {scene_kind::pile, "pile", "uncharged, mass 0.001, at rest anywhere", true, 1000},
    {scene_kind::gas, "gas", "charged +0.005 and -0.005 in turn, at rest", true, 1000},
    {scene_kind::mixed, "mixed", "one in ten charged, at rest anywhere", true, 1000},
    {scene_kind::clusters, "clusters", "moving clusters, some centres coinciding", true, 1000},
    {scene_kind::orbit, "orbit", "two opposite charges circling each other", false, 2},
    {scene_kind::cradle, "cradle", "equal masses in a row, the first one struck", false, 6},
    {scene_kind::box, "box", "particles bouncing in a box, no gravity or drag", false, 48},
};

// The bounds of a scene's count.
constexpr int min_scene_count = 1;
constexpr int max_scene_count = 100000;

// The scene called `name`, or null.
const scene_info* scene_named(const std::string& name);
const char* scene_name(scene_kind kind);
// Replaces the world by the scene with n particles; a fixed scene has its
// own count whatever n is.
void make_scene(scene_kind kind, int n);
// Digest of the scene with n particles after `ticks` of the program's tick
// on an 800 by 800 draw window.
std::uint64_t scene_digest(scene_kind kind, int n, int ticks);

// A scene as the command line names it.
struct scene_choice {
  scene_kind kind = scene_kind::gas;
  int count = 0;  // the one given, or the scene's default or own count
};

// Reads "NAME" or "NAME:COUNT", COUNT a decimal integer from min_scene_count
// to max_scene_count, given only to a scene that takes one. False, with
// `problem` one short phrase saying why, when `text` names no such choice.
bool parse_scene(const std::string& text, scene_choice& out, std::string& problem);
// Replaces the world by the chosen scene.
void make_chosen_scene(const scene_choice& choice);
// One line a scene: its name (with "[:COUNT]" and the default where it
// takes a count), then its description, in aligned columns; what
// `quarkwell --scene list` prints.
std::string scene_list_text();

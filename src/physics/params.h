// The world's parameters that act on every particle's motion, and the
// values a new or reset particle starts with. Set to their defaults, and
// changed, by the program state (world/state.h).
#pragma once

// Gravity, added to every velocity each tick; world units per tick squared.
extern double acc_x;
extern double acc_y;
// Surface friction: the fraction of its velocity a particle loses each tick.
extern double drag;
// A wall bounce scales the velocity by elacity - wall_friction.
extern double wall_friction;

constexpr double def_mass = 0.005;
constexpr double def_charge = 0;
constexpr double def_color[3] = {0, 0, 0};

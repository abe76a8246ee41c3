// One round body of the world: position, velocity, mass, charge, elacity and
// display colour. A plain value; physics methods that involve a second
// particle take it by value and change only the particle they are called on.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

// The world is the square from world_min to world_max both ways, centred on
// the origin; its walls stand on its edges.
constexpr double world_min = -1;
constexpr double world_max = 1;

struct particle {
  double x, y;          // centre, world units, in the world square
  double vel_x, vel_y;  // world units per tick
  double mass;          // the radius is its square root
  double charge;
  double elacity;   // elasticity at walls and collisions; 1 loses nothing
  double color[3];  // red, green, blue

  // Every field back to its default: at rest in the centre, default mass,
  // no charge, elacity 1, black.
  void reset();
  // Square root of the mass. A mass of 0 or below has radius 0: such a
  // particle is a point that still bounces off the walls and stays inside.
  double radius() const;
  // Red grows with negative charge, blue with positive; green is untouched.
  void charge_color();
  // Green grows with the loss of elacity.
  void elacity_color();
  // The space bar resets the particle; every other key does nothing here.
  void doKeyPress(unsigned char key);
  // Whether doKeyPress acts on `key`.
  static bool takes_key(unsigned char key);

  // One motion step: move, gravity, drag, wall bounces, hold inside.
  void instant();
  // Velocity change of this particle in a collision with `other`. When the
  // two centres coincide exactly (the line of centres has none), the
  // direction from `other` towards this particle is (tie_x, 0): -1 is left,
  // 1 right.
  void collide(particle other, double tie_x = 1);
  // Pushes this particle half the overlap away from `other`; `tie_x` as for
  // collide.
  void move_from(particle other, double tie_x = 1);
  // Velocity change from the charge force of `other`.
  void magnetic_effect(particle other);
};

// Every field in its one order, as the digest, saved worlds, the session
// log's world record, the timeline's checkpoints and the tests read and
// write them: first the four that move every tick, then those that change
// only when a particle is edited. F(member, name): the member as the code
// writes it, and the name a message gives it.
#define PARTICLE_MOVING_FIELDS(F) F(x, "x") F(y, "y") F(vel_x, "x velocity") F(vel_y, "y velocity")
#define PARTICLE_STILL_FIELDS(F) \
  F(mass, "mass")                \
  F(charge, "charge")            \
  F(elacity, "elacity") F(color[0], "red") F(color[1], "green") F(color[2], "blue")
#define PARTICLE_FIELDS(F) PARTICLE_MOVING_FIELDS(F) PARTICLE_STILL_FIELDS(F)

struct particle_field {
  const char* member;  // "vel_x", "color[0]"
  const char* name;    // "x velocity", "red"
};
#define PARTICLE_FIELD_ROW(member, name) {#member, name},
inline constexpr particle_field particle_fields[] = {PARTICLE_FIELDS(PARTICLE_FIELD_ROW)};
#undef PARTICLE_FIELD_ROW
constexpr std::size_t particle_field_count = std::size(particle_fields);
#define PARTICLE_FIELD_ONE(member, name) +1
constexpr std::size_t particle_moving_field_count = 0 PARTICLE_MOVING_FIELDS(PARTICLE_FIELD_ONE);
#undef PARTICLE_FIELD_ONE
// A field added to the struct and not to the list would be left out of
// every copy above.
static_assert(sizeof(particle) == particle_field_count * sizeof(double),
              "every field of particle is in PARTICLE_FIELDS");

std::array<double, particle_field_count> field_values(const particle& p);
std::array<double*, particle_field_count> fields_of(particle& p);

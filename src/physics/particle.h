// One round body of the world: position, velocity, mass, charge, elacity and
// display colour. A plain value; physics methods that involve a second
// particle take it by value and change only the particle they are called on.
#pragma once

#include <array>
#include <cstddef>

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

// The ten fields in their one order, as the digest, saved worlds and the
// tests read and write them: x, y, vel_x, vel_y, mass, charge, elacity,
// then the colour's red, green and blue.
constexpr std::size_t particle_field_count = 10;
std::array<double, particle_field_count> field_values(const particle& p);
std::array<double*, particle_field_count> fields_of(particle& p);

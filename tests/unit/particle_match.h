// Particles compared field by field: equal values (so -0.0 equals 0.0), or
// both not a number. A mismatch names the particle, the field and both
// values.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "physics/particle.h"

// The names of the fields in the order of field_values.
inline constexpr const char* particle_field_names[] = {
    "x", "y", "vel_x", "vel_y", "mass", "charge", "elacity", "color[0]", "color[1]", "color[2]"};
static_assert(std::size(particle_field_names) == particle_field_count);

inline ::testing::AssertionResult same_particle(const particle& want, const particle& got) {
  const auto w = field_values(want), g = field_values(got);
  for (std::size_t f = 0; f < particle_field_count; ++f)
    if (!(w[f] == g[f] || (std::isnan(w[f]) && std::isnan(g[f]))))
      return ::testing::AssertionFailure()
             << particle_field_names[f] << ": want " << w[f] << ", got " << g[f];
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult same_particles(const std::vector<particle>& want,
                                                 const std::vector<particle>& got) {
  if (want.size() != got.size())
    return ::testing::AssertionFailure()
           << want.size() << " particles wanted, " << got.size() << " found";
  for (std::size_t i = 0; i < want.size(); ++i)
    if (auto r = same_particle(want[i], got[i]); !r)
      return ::testing::AssertionFailure() << "particle " << i << ", " << r.message();
  return ::testing::AssertionSuccess();
}

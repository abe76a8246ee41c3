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

inline ::testing::AssertionResult same_particle(const particle& want, const particle& got) {
  const auto w = field_values(want), g = field_values(got);
  for (std::size_t f = 0; f < particle_field_count; ++f)
    if (!(w[f] == g[f] || (std::isnan(w[f]) && std::isnan(g[f]))))
      return ::testing::AssertionFailure()
             << particle_fields[f].member << ": want " << w[f] << ", got " << g[f];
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

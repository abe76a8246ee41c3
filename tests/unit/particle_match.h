// Particles compared field by field: equal values (so -0.0 equals 0.0), or
// both not a number. A mismatch names the particle, the field and both
// values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "physics/particle.h"

inline ::testing::AssertionResult same_particle(const particle& want, const particle& got) {
  static const char* const names[] = {"x",      "y",       "vel_x",    "vel_y",    "mass",
                                      "charge", "elacity", "color[0]", "color[1]", "color[2]"};
  const double w[] = {want.x,      want.y,       want.vel_x,    want.vel_y,    want.mass,
                      want.charge, want.elacity, want.color[0], want.color[1], want.color[2]};
  const double g[] = {got.x,      got.y,       got.vel_x,    got.vel_y,    got.mass,
                      got.charge, got.elacity, got.color[0], got.color[1], got.color[2]};
  for (int f = 0; f < 10; ++f)
    if (!(w[f] == g[f] || (std::isnan(w[f]) && std::isnan(g[f]))))
      return ::testing::AssertionFailure() << names[f] << ": want " << w[f] << ", got " << g[f];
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

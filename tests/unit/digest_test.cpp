#include "physics/digest.h"

#include <gtest/gtest.h>

namespace {
particle at(double x) {
  particle p;
  p.reset();
  p.x = x;
  return p;
}
}  // namespace

// The digest reads bits and order: a sign of zero or a swap of two particles
// makes another world.
TEST(Digest, SeesBitsAndOrder) {
  const std::list<particle> base{at(0.0), at(0.5)};
  EXPECT_EQ(particles_digest(base), particles_digest(std::list<particle>{at(0.0), at(0.5)}));
  EXPECT_NE(particles_digest(base), particles_digest({at(-0.0), at(0.5)}));
  EXPECT_NE(particles_digest(base), particles_digest({at(0.5), at(0.0)}));
  EXPECT_NE(particles_digest(base), particles_digest({at(0.0)}));
  EXPECT_NE(particles_digest({}), particles_digest({at(0.0)}));
}

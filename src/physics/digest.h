// A 64-bit fingerprint of the particles: every field of every particle, in
// list order, by its bits (so -0.0 and 0.0 differ, and every NaN payload
// counts). Two worlds with the same digest hold the same numbers.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "physics/particle.h"

std::uint64_t particles_digest(const std::list<particle>& ps);
// A digest as it is shown: 16 lower-case hex digits.
std::string digest_hex(std::uint64_t digest);

/*
 * Runs one hash through all the values in turn, so their order counts; an empty list gives
 * fnv_offset itself.
 */
#include "physics/digest.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {
// FNV-1a over the eight bytes of each double, lowest byte first.
constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnv_prime = 0x100000001b3ull;

std::uint64_t mix(std::uint64_t h, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) {
    // Shifting picks bytes by value, so the machine's byte order does not change the digest.
    h ^= (bits >> (8 * i)) & 0xff;
    h *= fnv_prime;
  }
  return h;
}
}  // namespace

std::uint64_t particles_digest(const std::list<particle>& ps) {
  std::uint64_t h = fnv_offset;
  for (const particle& p : ps) {
    for (double v : field_values(p)) h = mix(h, v);
  }
  return h;
}

std::string digest_hex(std::uint64_t digest) {
  // Sixteen digits and the terminating null.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, digest);
  return text;
}

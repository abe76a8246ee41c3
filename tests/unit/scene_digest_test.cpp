// The evolution of fixed scenes, pinned: the digest of every field of every
// particle after a few hundred ticks, long enough that any change of a
// single bit along the way (another order of sums, a fused multiply-add, an
// estimate instead of a division) shows. Every vector unit and every build
// must give these digests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "physics/digest.h"
#include "physics/pairs.h"
#include "world/scenes.h"
#include "world_fixture.h"

namespace {
class scene_digests : public pair_loop_world {};

// On every thread count too, with the pool used however small the world, so
// that the scenes are cut into many blocks.
TEST_F(scene_digests, every_vector_unit_and_thread_count_gives_the_stored_digests) {
  const struct {
    scene_kind kind;
    int count, ticks;
    std::uint64_t digest;
  } cases[] = {
      {scene_kind::pile, 300, 300, 0x45a66cba5c324896},
      {scene_kind::gas, 300, 300, 0x72b487b379a80115},
      {scene_kind::mixed, 300, 300, 0x0fda3d4419fc02a8},
      {scene_kind::clusters, 300, 300, 0x05470e46f53123cd},
  };
  for (vector_unit unit : available_units()) {
    ASSERT_TRUE(use_vector_unit(unit));
    for (int threads : {1, 2, 3, 4, 7}) {
      if (use_pair_threads(threads, 0) != threads) continue;  // a build without threads
      for (const auto& c : cases)
        EXPECT_EQ(digest_hex(scene_digest(c.kind, c.count, c.ticks)), digest_hex(c.digest))
            << scene_name(c.kind) << ", " << c.count << " particles, " << c.ticks
            << " ticks, vector unit " << kernels_for(unit)->name << ", " << threads << " threads";
    }
  }
}
}  // namespace

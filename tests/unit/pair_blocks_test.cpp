// The fast pair loop's cut of the list into blocks, from its charges alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "physics/pairs.h"

void PrintTo(const block_edges& e, std::ostream* os) {
  *os << "{" << e.begin << ", " << e.end << ", " << e.slot_begin << ", " << e.slot_end << "}";
}

namespace {
// n particles, charged ('c' positive, 'n' negative) or not ('.').
std::string run(int n, char kind) { return std::string(static_cast<std::size_t>(n), kind); }

TEST(pair_blocks, cut_by_count_threads_and_whole_chunks_of_charged_slots) {
  const struct {
    const char* what;
    std::string list;
    int threads, at_once, pool_from;
    std::vector<block_edges> want;
  } cases[] = {
      {"empty", "", 2, 2, 0, {{0, 0, 0, 0}}},
      {"one thread", run(100, 'c'), 1, 1, 0, {{0, 100, 0, 100}}},
      {"below pool_from", run(100, 'c'), 2, 2, 101, {{0, 100, 0, 100}}},
      // Three blocks of eight: no more than the list's eighths.
      {"uncharged", run(24, '.'), 2, 2, 0, {{0, 8, 0, 0}, {8, 16, 64, 64}, {16, 24, 128, 128}}},
      // Six blocks for the one thread of seven that runs at a time.
      {"threads beyond the processor's",
       run(200, '.'),
       7,
       1,
       0,
       {{0, 33, 0, 0},
        {33, 66, 64, 64},
        {66, 100, 128, 128},
        {100, 133, 192, 192},
        {133, 166, 256, 256},
        {166, 200, 320, 320}}},
      {"all charged: every share ends on a whole chunk",
       run(20, 'c') + run(12, 'n'),
       2,
       2,
       0,
       {{0, 8, 0, 8}, {8, 16, 72, 80}, {16, 24, 144, 152}, {24, 32, 216, 224}}},
      // Three charged slots at the first share, 8 once particle 14 is in.
      {"the first block runs on to a whole chunk",
       run(3, 'c') + run(7, '.') + run(5, 'c') + run(17, '.'),
       2,
       2,
       0,
       {{0, 15, 0, 8}, {15, 16, 72, 72}, {16, 24, 136, 136}, {24, 32, 200, 200}}},
      {"a block that never reaches a whole chunk takes the rest",
       run(1, 'c') + run(15, '.'),
       2,
       2,
       0,
       {{0, 16, 0, 1}, {16, 16, 1, 1}}},
      // One slot in all, never a whole chunk: each block runs 64 particles
      // past its share, until the list runs out.
      {"at most 64 particles past the share",
       run(1, 'c') + run(199, '.'),
       2,
       1,
       0,
       {{0, 97, 0, 1},
        {97, 130, 65, 65},
        {130, 164, 129, 129},
        {164, 197, 193, 193},
        {197, 200, 257, 257},
        {200, 200, 257, 257}}},
  };
  for (const auto& c : cases) {
    std::vector<double> charges;
    for (char k : c.list) charges.push_back(k == 'c' ? 0.01 : k == 'n' ? -0.01 : 0);
    std::vector<block_edges> edges{{9, 9, 9, 9}};  // what was there is replaced
    plan_blocks(charges, c.threads, c.at_once, c.pool_from, edges);
    EXPECT_EQ(edges, c.want) << c.what;
  }
}
}  // namespace

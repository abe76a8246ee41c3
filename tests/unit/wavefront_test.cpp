#include "common/wavefront.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/threads.h"

namespace {
// What the tiles of one run saw, each written only by the thread that ran
// the tile, in plain memory: only the wavefront's own ordering makes the
// writes of one row visible to the next (ThreadSanitizer reports any that it
// does not order).
struct record {
  static constexpr int marks_per_column = 4096;
  explicit record(int count)
      : finished(static_cast<std::size_t>(count), 0),
        finished_by(static_cast<std::size_t>(count * count), -1),
        marks(static_cast<std::size_t>(count * marks_per_column), 0),
        stale_marks(static_cast<std::size_t>(count * count), -1),
        columns_of(static_cast<std::size_t>(count)),
        worker_of(static_cast<std::size_t>(count * count), -1) {}
  // Per column, how many rows have finished it, and which, in order (at
  // [column * count + k]); kept in place, so that a row that ran ahead shows
  // as a wrong row or count, not as a broken vector.
  std::vector<int> finished, finished_by;
  // Per column, marks that each tile of row r finds at r and leaves at
  // r + 1, and per tile how many it found otherwise: a row that ran ahead of
  // the one above would find some not yet set.
  std::vector<int> marks, stale_marks;
  std::vector<std::vector<int>> columns_of;  // per row, its tiles' columns in the order run
  std::vector<int> worker_of;                // per tile
};

// Row r starts tile (r, c) only once rows 0 to r - 1, and no others, have
// finished column c; each row runs its columns from r on, in order; the
// workers are numbered from 0. Every thread count, over rounds of counts that
// grow and shrink, on the same wavefront; 7 threads on a smaller processor
// take the path where a waiting thread sleeps at once.
TEST(wavefront, a_row_starts_a_tile_only_after_the_row_above_finished_it) {
  for (int threads : {1, 2, 3, 4, 7}) {
    wavefront wave;
    if (wave.use_threads(threads) != threads) continue;  // a build without threads
    for (int count : {0, 1, 2, 5, 12, 30, 12, 42, 3, 42, 30, 42, 5, 42}) {
      record seen(count);
      wave.run(count, [&](int r, int c, int worker) {
        const int tile = r * count + c;
        const int before = seen.finished[c];
        seen.columns_of[r].push_back(c);
        seen.worker_of[tile] = worker;
        int* marks = &seen.marks[c * record::marks_per_column];
        seen.stale_marks[tile] = static_cast<int>(
            std::count_if(marks, marks + record::marks_per_column, [r](int m) { return m != r; }));
        std::fill(marks, marks + record::marks_per_column, r + 1);
        if (before >= 0 && before < count) seen.finished_by[c * count + before] = r;
        seen.finished[c] = before + 1;
      });
      const std::string what = std::to_string(threads) + " threads, " + std::to_string(count);
      for (int c = 0; c < count; ++c) {
        EXPECT_EQ(seen.finished[c], c + 1) << what << ", column " << c;
        for (int k = 0; k <= c; ++k)
          EXPECT_EQ(seen.finished_by[c * count + k], k)
              << what << ", column " << c << ", row " << k;
      }
      for (int r = 0; r < count; ++r) {
        std::vector<int> columns;
        for (int c = r; c < count; ++c) {
          columns.push_back(c);
          const int tile = r * count + c;
          EXPECT_EQ(seen.stale_marks[tile], 0) << what << ", tile " << r << ", " << c;
          const int worker = seen.worker_of[tile];
          EXPECT_TRUE(worker >= 0 && worker < threads) << what << ": worker " << worker;
        }
        EXPECT_EQ(seen.columns_of[r], columns) << what << ", row " << r;
      }
    }
  }
}

// Out of range counts are clamped: at least one thread, at most max_threads.
TEST(wavefront, uses_one_to_max_threads) {
  wavefront wave;
  EXPECT_EQ(wave.threads(), 1);
  EXPECT_EQ(wave.use_threads(0), 1);
  EXPECT_EQ(wave.use_threads(-5), 1);
  if (!threads_available) GTEST_SKIP() << "this build cannot start threads";
  EXPECT_EQ(wave.use_threads(1000), max_threads);
  EXPECT_EQ(wave.use_threads(3), 3);
  EXPECT_EQ(wave.threads(), 3);
  EXPECT_TRUE(wave.at_once() >= 1 && wave.at_once() <= 3) << wave.at_once();
}
}  // namespace

#include "common/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// Every index runs once a job, the first on the calling thread, and the same
// threads serve job after job.
TEST(worker_pool, runs_each_index_once_a_job_on_kept_threads) {
  if (!threads_available) GTEST_SKIP() << "this build cannot start threads";
  worker_pool pool(4);
  ASSERT_EQ(pool.size(), 4);
  std::vector<std::thread::id> first_round(4);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::atomic<int>> calls(4);
    std::vector<std::thread::id> ids(4);
    pool.run([&](int i) {
      ++calls[i];
      ids[i] = std::this_thread::get_id();
    });
    for (int i = 0; i < 4; ++i) EXPECT_EQ(calls[i], 1) << "round " << round << ", index " << i;
    EXPECT_EQ(ids[0], std::this_thread::get_id());
    if (round == 0) first_round = ids;
    EXPECT_EQ(ids, first_round) << "round " << round;
  }
}

TEST(worker_pool, of_one_runs_on_the_caller) {
  worker_pool pool(1);
  int calls = 0;
  pool.run([&](int i) {
    EXPECT_EQ(i, 0);
    ++calls;
  });
  EXPECT_EQ(calls, 1);
}
}  // namespace

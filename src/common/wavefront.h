// Tiles in rows and columns, run on several threads at once as a wavefront.
// The tiles are those of a square's upper triangle: row r has the columns
// from r to the last and runs them in that order, and it starts column c
// only once row r - 1 has finished it. So the tiles that run at the same
// time lie in different rows and different columns, and each column passes
// from row to row in order. The rows go out in order, each to the next free
// thread; a row waits only for rows handed out before it, so the wave always
// moves on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "common/worker_pool.h"

class wavefront {
 public:
  // Tile (row, column), run on the thread numbered `worker`, 0 to
  // threads() - 1; no two threads hold one number at once.
  using tile_fn = std::function<void(int row, int column, int worker)>;

  // Runs on `count` threads (1 to max_threads) from now on, one until then;
  // returns the count it will use (1 in a build without threads). The
  // threads are started at the first run that needs them and kept.
  int use_threads(int count);
  int threads() const { return threads_; }
  // Of those threads, how many the processor runs at once.
  int at_once() const { return at_once_; }

  // Runs every tile of `count` rows and columns; returns when all are done.
  void run(int count, const tile_fn& tile);

 private:
  void row(int r, int worker);
  void finish(int r, int c);
  void wait_until_finished(int r, int c);

  int threads_ = 1;
  int at_once_ = 1;
  int spins_ = 0;  // times a waiting thread looks again before it sleeps
  std::unique_ptr<worker_pool> pool_;
  // The present run's rows and tiles.
  int count_ = 0;
  const tile_fn* tile_ = nullptr;
  std::atomic<int> next_row_{0};
  // finished_[r]: the columns row r has finished are those before it.
  std::unique_ptr<std::atomic<int>[]> finished_;
  int finished_count_ = 0;
  std::mutex wait_mutex_;
  std::condition_variable wake_;
  std::atomic<int> waiting_{0};
};

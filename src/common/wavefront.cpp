#include "common/wavefront.h"

#include <algorithm>
#include <thread>

#include "common/threads.h"

namespace {
// Tells the processor that this thread is waiting in a loop.
void pause() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_ia32_pause();
#endif
}
}  // namespace

int wavefront::use_threads(int count) {
  threads_ = threads_available ? std::clamp(count, 1, max_threads) : 1;
  // With more threads than the processor runs at once, a waiting thread may
  // hold the core that the one it waits for needs: it sleeps at once.
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  spins_ = threads_ <= processors ? 2000 : 0;
  at_once_ = processors > 0 ? std::min(threads_, processors) : threads_;
  return threads_;
}

void wavefront::run(int count, const tile_fn& tile) {
  // One thread, or one row: the rows in order need no waiting.
  if (threads_ == 1 || count <= 1) {
    for (int r = 0; r < count; ++r)
      for (int c = r; c < count; ++c) tile(r, c, 0);
    return;
  }
  if (!pool_ || pool_->size() != threads_) pool_ = std::make_unique<worker_pool>(threads_);
  if (finished_count_ != count) {
    finished_ = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(count));
    finished_count_ = count;
  }
  for (int r = 0; r < count; ++r) finished_[r].store(r);
  count_ = count;
  tile_ = &tile;
  next_row_ = 0;
  // Only `this` is taken along, which the job holds without allocating.
  pool_->run([this](int worker) {
    for (int r = next_row_++; r < count_; r = next_row_++) row(r, worker);
  });
}

void wavefront::row(int r, int worker) {
  for (int c = r; c < count_; ++c) {
    if (r > 0) wait_until_finished(r - 1, c);
    (*tile_)(r, c, worker);
    finish(r, c);
  }
}

// The store of the count and the load of the waiters, each sequentially
// consistent, pair with the waiter's count and its load under the mutex:
// either the waiter sees the column finished or this sees it waiting.
void wavefront::finish(int r, int c) {
  finished_[r].store(c + 1);
  if (waiting_ > 0) {
    std::lock_guard<std::mutex> lock(wait_mutex_);
    wake_.notify_all();
  }
}

// Spinning a little first, as a tile takes little time, then asleep.
void wavefront::wait_until_finished(int r, int c) {
  const std::atomic<int>& done = finished_[r];
  for (int spin = 0; spin < spins_; ++spin) {
    if (done.load(std::memory_order_acquire) > c) return;
    pause();
  }
  std::unique_lock<std::mutex> lock(wait_mutex_);
  ++waiting_;
  wake_.wait(lock, [&] { return done.load() > c; });
  --waiting_;
}

// A fixed set of threads that run one job at a time together with the
// thread that hands it over, and sleep on a condition variable in between,
// so that a pool at rest costs nothing.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Whether this build can start threads: a WebAssembly build without shared
// memory cannot.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool threads_available = false;
#else
constexpr bool threads_available = true;
#endif

class worker_pool {
 public:
  // `threads` in all, the caller included: threads - 1 are started here.
  explicit worker_pool(int threads);
  ~worker_pool();
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;

  int size() const { return static_cast<int>(threads_.size()) + 1; }
  // Runs job(i) for every i from 0 to size() - 1, job(0) on the calling
  // thread and the others on the pool's threads; returns when all have
  // returned.
  void run(const std::function<void(int)>& job);

 private:
  void work(int index);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  unsigned long round_ = 0;  // counts the jobs handed over
  int busy_ = 0;             // pool threads still in the present job
  bool stop_ = false;
};

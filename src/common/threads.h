// How many threads the program's work may use: QUARKWELL_THREADS, a whole
// number from 1 to 64, or else the processor's count of hardware threads.
#pragma once

#include <string>

constexpr int max_threads = 64;

struct thread_setting {
  int count;
  std::string warning;  // one line if the value was set but not a count; else empty
};

// The setting for a value of QUARKWELL_THREADS (nullptr when it is not set)
// on a processor with `processors` hardware threads (0 when unknown).
thread_setting thread_setting_for(const char* value, unsigned processors);

// The setting of this process's environment; prints the warning, if any, on
// stderr.
int threads_from_environment();

/*
 * Takes the environment's value if it is digits alone and in range, otherwise the processor's own
 * count held between 1 and max_threads, with a warning when a value was set but refused.
 */
#include "common/threads.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "common/printable.h"

thread_setting thread_setting_for(const char* value, unsigned processors) {
  const int fallback = processors == 0 ? 1 : processors > max_threads ? max_threads : processors;
  if (value == nullptr) return {fallback, ""};
  int count = 0;
  bool count_given = *value != '\0';
  for (const char* c = value; *c != '\0' && count_given; ++c) {
    // Testing the count before each digit ends a long number before it can overflow: 99999 stops
    // at its third digit.
    count_given = *c >= '0' && *c <= '9' && count <= max_threads;
    count = count * 10 + (*c - '0');
  }
  if (count_given && count >= 1 && count <= max_threads) return {count, ""};
  return {fallback, "quarkwell: QUARKWELL_THREADS=\"" + printable(value) +
                        "\" is not a count from 1 to " + std::to_string(max_threads) + "; using " +
                        std::to_string(fallback)};
}

int threads_from_environment() {
  const thread_setting setting =
      thread_setting_for(std::getenv("QUARKWELL_THREADS"), std::thread::hardware_concurrency());
  if (!setting.warning.empty()) std::fprintf(stderr, "%s\n", setting.warning.c_str());
  return setting.count;
}

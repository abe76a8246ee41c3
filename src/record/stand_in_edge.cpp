/*
 * Stands in for a window: the session's calls fill lists, and fire() and fire_one() hand the
 * waiting timers back to it.
 */
#include "record/stand_in_edge.h"

#include <algorithm>

namespace stand_in {
namespace {
int width() { return w; }
int height() { return h; }
void arm(int ms, int value) { timers.emplace_back(ms, value); }
void idle(bool) {}
void title(const char* t) { titles.emplace_back(t); }
void digest(const char* line) { digests.emplace_back(line); }
void say(const char* line) { said.emplace_back(line); }
}  // namespace

const session_edge edge = {width, height, arm, idle, title, digest, say, nullptr};

void clear() {
  w = 640;
  h = 480;
  timers.clear();
  titles.clear();
  digests.clear();
  said.clear();
}

void fire() {
  // Works on a copy, because session_timer() may arm new timers; those wait for the next call.
  const auto due = timers;
  timers.clear();
  for (const auto& [ms, value] : due)
    if (session_timer_ticks(value))
      session_timer(value);
    else
      timers.emplace_back(ms, value);
}

bool fire_one() {
  const auto first = std::find_if(timers.begin(), timers.end(),
                                  [](const auto& t) { return session_timer_ticks(t.second); });
  if (first == timers.end()) return false;
  const int value = first->second;
  // Erased before the call, since a timer armed during it could invalidate the iterator.
  timers.erase(first);
  session_timer(value);
  return true;
}
}  // namespace stand_in

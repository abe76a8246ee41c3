// A stand-in for an edge of the session's course: a window of a chosen
// size, every timer it was asked for kept to be fired by the test, and the
// titles, digest lines and messages it was given.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "record/session.h"

struct fake_edge {
  static inline int w = 640;
  static inline int h = 480;
  static inline std::vector<std::pair<int, int>> timers;  // (ms, value)
  static inline std::vector<std::string> titles, digests, said;
  static int width() { return w; }
  static int height() { return h; }
  static void arm(int ms, int value) { timers.emplace_back(ms, value); }
  static void idle(bool) {}
  static void title(const char* t) { titles.emplace_back(t); }
  static void digest(const char* line) { digests.emplace_back(line); }
  static void say(const char* line) { said.emplace_back(line); }
  static void clear() {
    w = 640;
    h = 480;
    timers.clear();
    titles.clear();
    digests.clear();
    said.clear();
  }
  // Fires every tick timer armed so far, once, in order, as a loop would;
  // the timers of notes stay.
  static void fire() {
    const auto due = timers;
    timers.clear();
    for (const auto& [ms, value] : due)
      if (value >= 0)
        session_timer(value);
      else
        timers.emplace_back(ms, value);
  }
};

constexpr session_edge fake_session_edge = {
    fake_edge::width, fake_edge::height, fake_edge::arm, fake_edge::idle,
    fake_edge::title, fake_edge::digest, fake_edge::say, nullptr};

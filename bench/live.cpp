#include "live.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "input/codes.h"
#include "record/controller.h"
#include "stopwatch.h"
#include "world/scenes.h"
#include "world/state.h"

namespace {
// The edge: an 800 by 800 window whose timer the bench fires itself.
int pending = 0;
int window_side() { return 800; }
void arm(int, int value) {
  if (value >= 0) pending = value;
}
void nothing(bool) {}
void no_text(const char*) {}
constexpr session_edge bench_edge = {window_side, window_side, arm,     nothing,
                                     no_text,     no_text,     no_text, nullptr};

// Every few seconds one of these, as a user editing the gas would: select,
// charge, weigh, point.
void some_input(std::size_t n) {
  const int x = static_cast<int>(n * 97 % 800), y = static_cast<int>(n * 61 % 800);
  switch (n % 4) {
    case 0:
      session_input({input_kind::press, button_left, state_down, x, y});
      session_input({input_kind::press, button_left, state_up, x, y});
      break;
    case 1:
      session_input({input_kind::key, 'c', 0, x, y});
      session_input({input_kind::special, n % 8 == 1 ? key_up : key_down, 0, x, y});
      break;
    case 2:
      session_input({input_kind::key, 'm', 0, x, y});
      session_input({input_kind::special, key_up, 0, x, y});
      break;
    default: session_input({input_kind::motion, 0, 0, x, y}); break;
  }
}
}  // namespace

void live_table(bool quick) {
  const int count = quick ? 200 : 1000;
  const int minutes = quick ? 3 : 60;
  const std::size_t ticks = static_cast<std::size_t>(minutes) * 3000;
  const std::size_t input_every = 150, undo_every = quick ? 3000 : 30000;
  make_scene(scene_kind::gas, count);
  session_program_version("bench");
  session_live(record_from::this_world);
  session_begin(bench_edge);

  double undo = 0;
  for (std::size_t t = 1; t <= ticks; ++t) {
    session_timer(pending);
    if (t % input_every == 0) some_input(t / input_every);
    if (t % undo_every == undo_every / 2) {
      const auto t0 = clock_type::now();
      session_undo();
      undo = std::max(undo, ms_since(t0));
      session_redo();
    }
  }
  const double log_kb = static_cast<double>(session_log_bytes().size()) / 1024;
  const double kept_mb = static_cast<double>(session_kept_bytes()) / 1048576;

  // Looked back: seeks to ticks spread over the hour, forward and back.
  session_look_back();
  double seek = 0;
  for (std::size_t k = 0; k < 16; ++k) {
    const std::size_t target = (k % 2 == 0 ? k : 16 - k) * ticks / 16 + 31;
    const auto t0 = clock_type::now();
    session_seek(target);
    seek = std::max(seek, ms_since(t0));
  }
  std::printf("live %d %d %.0f %.1f %.1f %.1f\n", count, minutes, log_kb, kept_mb, undo, seek);
  std::fflush(stdout);
  session_take_over();
  reset_state();
}

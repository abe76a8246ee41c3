#include "live.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "input/codes.h"
#include "record/session.h"
#include "record/stand_in_edge.h"
#include "stopwatch.h"
#include "world/scenes.h"
#include "world/state.h"

namespace {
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

// A line of /proc/self/status, such as "VmRSS:", in MB; negative where
// there is none (WebAssembly).
double status_mb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  double kb = 0;
  while (status >> name) {
    if (name == field && status >> kb) return kb / 1024;
    status.ignore(1 << 10, '\n');
  }
  return -1;
}

struct live_case {
  const char* name;
  std::size_t input_every;  // ticks; 0 for none
};

void live_line(const live_case& c, bool quick) {
  const int count = quick ? 200 : 1000;
  const int minutes = quick ? 3 : 60;
  const std::size_t ticks = static_cast<std::size_t>(minutes) * 3000;
  const std::size_t undo_every = quick ? 3000 : 30000;
  const double resident_before = status_mb("VmRSS:");
  make_scene(scene_kind::gas, count);
  session_program_version("bench");
  session_live(record_from::this_world);
  stand_in::w = stand_in::h = 800;
  session_begin(stand_in::edge);

  double undo = 0;
  for (std::size_t t = 1; t <= ticks; ++t) {
    stand_in::fire();
    if (c.input_every != 0 && t % c.input_every == 0) some_input(t / c.input_every);
    if (t % undo_every == undo_every / 2) {
      const auto t0 = clock_type::now();
      session_undo();
      undo = std::max(undo, ms_since(t0));
      session_redo();
    }
  }
  const double log_kb = static_cast<double>(session_log_bytes().size()) / 1024;
  const double checkpoint_mb = static_cast<double>(session_checkpoint_bytes()) / 1048576;

  // Looked back: seeks to ticks spread over the hour, forward and back.
  session_look_back();
  double seek = 0;
  for (std::size_t k = 0; k < 16; ++k) {
    const std::size_t target = (k % 2 == 0 ? k : 16 - k) * ticks / 16 + 31;
    const auto t0 = clock_type::now();
    session_seek(target);
    seek = std::max(seek, ms_since(t0));
  }
  // The peak, seeks and all, over what the process held before the session.
  const double peak = status_mb("VmHWM:");
  char resident[32] = "-";
  if (peak >= 0 && resident_before >= 0)
    std::snprintf(resident, sizeof resident, "%.1f", peak - resident_before);
  std::printf("live %s %d %d %.0f %.1f %s %.1f %.1f\n", c.name, count, minutes, log_kb,
              checkpoint_mb, resident, undo, seek);
  std::fflush(stdout);
  session_take_over();
  reset_state();
}
}  // namespace

// Each case runs in a process of its own, forked before any tick has
// started the pair loop's threads: the blocks one case frees stay resident
// in its heap and would hide the next one's growth. Where there is no fork
// (WebAssembly), here.
bool live_table(bool quick) {
  bool ok = true;
  for (const live_case& c : {live_case{"none", 0}, live_case{"3s", 150}}) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      live_line(c, quick);
      _exit(0);
    }
    int status = 0;
    if (child < 0)
      live_line(c, quick);
    else if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ok = false;
  }
  return ok;
}

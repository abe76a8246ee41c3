// Drives the session as an edge does, with any sequence of input
// events, window sizes, timers and keys of time (look back, Escape, Return,
// undo, redo, and the replay keys while looking back) decoded from the
// fuzzer's bytes. After the sequence the world must be the one the
// session's own log replays to, cut where the session stands.
//
// Records, chosen by the first byte (modulo the number of kinds):
//   key      a key with any byte but Ctrl+S (which writes a file)
//   time     one of Backspace, Escape, Return, Ctrl+Z, Ctrl+Y, space
//   special  an arrow, Home or End
//   mouse    button 0-2, pressed or released, at any pixel
//   motion   the pointer to any pixel
//   resize   a new draw-window size, 0 included
//   timers   1-64 timers fired
// A record cut short by the end of the input reads zeros.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "byte_reader.h"
#include "input/codes.h"
#include "physics/digest.h"
#include "record/log_reader.h"
#include "record/replay.h"
#include "record/session.h"
#include "record/stand_in_edge.h"
#include "world/spawn.h"
#include "world/state.h"

namespace {
// Right presses beyond this many particles are skipped, to keep each input
// quick.
constexpr std::size_t max_particles = 48;

// A pixel from the window's edge and a little beyond it.
int pixel(byte_reader& in) { return static_cast<int>(in.bytes(2) % 1200) - 100; }

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "session fuzzer: %s\n", what);
  std::abort();
}

enum kind { k_key, k_time, k_special, k_mouse, k_motion, k_resize, k_timers, k_kinds };
constexpr int time_keys[] = {key_backspace, key_escape, key_return, key_ctrl_z, key_ctrl_y, ' '};
constexpr int special_keys[] = {key_left, key_up, key_right, key_down, key_home, key_end};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  stand_in::clear();
  stand_in::w = stand_in::h = 800;
  reset_state();
  session_program_version("fuzz");
  start_world();
  session_live(record_from::program_start);
  session_begin(stand_in::edge);
  byte_reader in(data, size);
  while (!in.done()) {
    switch (in.byte() % k_kinds) {
      case k_key: {
        const int key = in.byte();
        if (key != key_ctrl_s) session_input({input_kind::key, key, 0, pixel(in), pixel(in)});
        break;
      }
      case k_time: session_input({input_kind::key, time_keys[in.byte() % 6], 0, 0, 0}); break;
      case k_special:
        session_input({input_kind::special, special_keys[in.byte() % 6], 0, 0, 0});
        break;
      case k_mouse: {
        const int how = in.byte();
        const int button = how % 3, state = how / 3 % 2;
        const int x = pixel(in), y = pixel(in);
        if (button == button_right && state == state_down && particles.size() >= max_particles)
          break;
        session_input({input_kind::press, button, state, x, y});
        break;
      }
      case k_motion: session_input({input_kind::motion, 0, 0, pixel(in), pixel(in)}); break;
      case k_resize:
        stand_in::w = in.byte() * 4;
        stand_in::h = in.byte() * 4;
        break;
      case k_timers:
        for (int n = 1 + in.byte() % 64; n > 0; --n)
          if (!stand_in::fire_one()) break;
        break;
    }
  }

  // Where the session stands: a replay is taken over there, which cuts the
  // log; then the world is the whole log's.
  session_take_over();
  const std::uint64_t now = particles_digest(particles);
  log_reader log;
  if (!log.parse(session_log_bytes())) fail("the session's log does not read");
  if (!log.end_digest() || *log.end_digest() != now) fail("the log ends at another world");
  {
    const replayed_host sizes(no_frames);
    replay player(log);
    player.run();
    if (player.digest() != now) fail("the log replays to another world than the session's");
  }
  session_live(record_from::program_start);
  reset_state();
  return 0;
}

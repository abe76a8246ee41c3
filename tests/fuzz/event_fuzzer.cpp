// Drives the core with any sequence of input events, window sizes and ticks
// decoded from the fuzzer's bytes, and checks the world after every event.
//
// Event records, chosen by the first byte (modulo the number of kinds); the
// input events go through `handle`, as every edge hands them on:
//   key          a key with any byte
//   special key  a special key with any code 0-255, repeated 1-256 times
//   mouse        button 0-7, pressed or released, at any pixel
//   motion       the pointer to any pixel
//   resize       a new draw-window size, 0 and huge ones included
//   ticks        1-64 ticks through the timer callback (the fast pair loop)
//   reference    1-64 ticks of tick_reference (the plain pair loop)
// A record cut short by the end of the input reads zeros.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "input/event.h"
#include "view/panel.h"
#include "world/frame_due.h"
#include "world/host.h"
#include "world/spawn.h"
#include "world/state.h"
#include "world/tick.h"

namespace {
// Right presses beyond this many particles are skipped, so that every input
// stays fast; this many already crowd the fast pair loop's grid cells.
constexpr std::size_t max_particles = 64;

int draw_w = 800;
int draw_h = 800;
int armed_ticks = 0;
int fake_width() { return draw_w; }
int fake_height() { return draw_h; }
void fake_arm(int ms) {
  if (ms == delay) ++armed_ticks;
}
bool idle_frames = false;
void fake_idle_frames(bool on) { idle_frames = on; }

// A pixel along an axis `extent` pixels long: inside the window, a 16-bit
// or 32-bit raw number, or one of the edges.
int pixel(byte_reader& in, int extent) {
  constexpr int int_min = std::numeric_limits<int>::min();
  constexpr int int_max = std::numeric_limits<int>::max();
  const std::uint8_t how = in.byte();
  switch (how % 4) {
    case 0: return static_cast<int>(static_cast<std::int64_t>(extent) * in.byte() / 255);
    case 1: return static_cast<std::int16_t>(in.bytes(2));
    case 2: {
      const std::int64_t e = extent;
      const std::int64_t edges[] = {0, -1, e / 2, e - 1, e, e + 1, int_min, int_max};
      return static_cast<int>(std::clamp<std::int64_t>(edges[(how / 4) % 8], int_min, int_max));
    }
    default: return static_cast<std::int32_t>(in.bytes(4));
  }
}

int window_size(byte_reader& in) {
  constexpr int sizes[] = {
      0,   1,   2,   3,   4,    7,     8,       100,
      300, 400, 800, 801, 1280, 65535, 1 << 20, std::numeric_limits<int>::max()};
  const std::uint8_t how = in.byte();
  if (how < 16) return sizes[how];
  return static_cast<int>(in.bytes(2));
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "world check failed: %s\n", what);
  std::abort();
}

void check_selection() {
  if (particles.empty()) {
    if (cur_particle != nullptr) fail("a selection while the list is empty");
    return;
  }
  for (const particle& p : particles)
    if (&p == cur_particle) return;
  fail(cur_particle == nullptr ? "no selection while the list holds particles"
                               : "the selection is not an element of the list");
}

void check_panel() {
  static std::vector<panel_item> items;
  panel_items(items);
  for (const panel_item& it : items) {
    if (it.is_number) {
      // "-2147483648" is the longest text a number can have.
      if (whole_number_text(it.value).size() > 11) fail("a panel number longer than 11");
    } else if (it.text == nullptr || it.text[0] == '\0') {
      fail("a panel text that is empty");
    }
  }
}

bool in_unit_range(double v) { return v >= 0 && v <= 1; }

// The ranges a physical world has. Charges, gravity and the cursor gain
// have none.
bool physical() {
  if (!in_unit_range(drag) || !in_unit_range(wall_friction)) return false;
  for (const particle& p : particles)
    if (!(p.mass > 0) || !in_unit_range(p.elacity)) return false;
  return true;
}

bool all_finite() {
  for (const particle& p : particles)
    for (double v : {p.x, p.y, p.vel_x, p.vel_y, p.mass, p.charge, p.elacity, p.color[0],
                     p.color[1], p.color[2]})
      if (!std::isfinite(v)) return false;
  return true;
}

// Once the world has left the physical ranges its values may rightly grow
// without bound (an elacity above 1 adds speed at every bounce), and coming
// back into range does not undo that; so finiteness is checked only while
// the world has stayed physical from the start.
struct checker {
  bool stayed_physical = true;

  void after_event() {
    if (idle_frames != frame_due()) fail("the host's idle frames differ from a frame being due");
    check_selection();
    check_panel();
    stayed_physical = stayed_physical && physical();
    if (stayed_physical && !all_finite()) fail("a field is not finite in a physical world");
  }
};

enum event_kind {
  ev_key,
  ev_special,
  ev_mouse,
  ev_motion,
  ev_resize,
  ev_ticks,
  ev_reference,
  ev_kinds
};

// The world as the program starts it, with the window at its first size and
// a host that counts the ticks armed.
void start() {
  host = host_api{fake_width, fake_height, fake_arm, fake_idle_frames};
  frame_drawn();
  start_world();
  draw_w = width;
  draw_h = height;
  armed_ticks = 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  start();
  byte_reader in(data, size);
  checker check;
  check.after_event();
  while (!in.done()) {
    const std::size_t count_before = particles.size();
    std::size_t count_after = count_before;
    switch (in.byte() % ev_kinds) {
      case ev_key: {
        const unsigned char key = in.byte();
        handle(input_event{input_kind::key, key, 0, pixel(in, draw_w), pixel(in, draw_h)});
        if (key == 'd' && count_before > 0) count_after = count_before - 1;
        break;
      }
      case ev_special: {
        const int key = in.byte();
        // Long runs of presses reach the far values of a quantity.
        const int repeats = 1 + in.byte();
        for (int i = 0; i < repeats; ++i) {
          handle(input_event{input_kind::special, key, 0, 0, 0});
          check.after_event();
        }
        break;
      }
      case ev_mouse: {
        const std::uint8_t how = in.byte();
        const int button = how % 8;
        const int state = (how / 8) % 2;
        const int x = pixel(in, draw_w);
        const int y = pixel(in, draw_h);
        if (button == 2 && state == 0) {
          if (count_before >= max_particles) break;
          // A press creates a particle only in a window that has an area.
          if (draw_w > 0 && draw_h > 0) count_after = count_before + 1;
        }
        handle(input_event{input_kind::press, button, state, x, y});
        break;
      }
      case ev_motion: {
        const int x = pixel(in, draw_w);
        handle(input_event{input_kind::motion, 0, 0, x, pixel(in, draw_h)});
        break;
      }
      case ev_resize:
        draw_w = window_size(in);
        draw_h = window_size(in);
        break;
      case ev_ticks: {
        const int n = 1 + in.byte() % 64;
        for (int i = 0; i < n; ++i) {
          const int armed_before = armed_ticks;
          instant(0);
          if (armed_ticks != armed_before + 1) fail("a tick that did not arm the next one");
          if (!frame_due()) fail("a tick that left no frame due");
          check.after_event();
        }
        break;
      }
      case ev_reference: {
        const int n = 1 + in.byte() % 64;
        for (int i = 0; i < n; ++i) {
          tick_reference(draw_w, draw_h);
          check.after_event();
        }
        break;
      }
    }
    if (particles.size() != count_after) fail("the number of particles changed unexpectedly");
    check.after_event();
  }
  reset_state();
  return 0;
}

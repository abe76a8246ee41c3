// The session log: a header, then one record for every call the input
// callbacks and the timer took, in order, each with all its arguments, and
// the draw window's size whenever it changes. Integers are little-endian.
// docs/session-log.md describes every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "input/event.h"
#include "world/saved_world.h"

namespace session_log {

// "\x89QWLOG\r\n": the high byte and the line ending catch a file mangled as
// text.
constexpr char magic[8] = {'\x89', 'Q', 'W', 'L', 'O', 'G', '\r', '\n'};
// Version 2 added the world record; a version 1 log reads as it always did.
constexpr std::uint16_t format_version = 2;
// The longest program version text a header may carry.
constexpr std::size_t max_version_length = 255;
// The longest timer interval a header may carry, milliseconds (a minute).
constexpr int max_delay = 60000;

struct header {
  unsigned format = format_version;  // the format version the log is written in
  std::string program_version;
  int delay = 0;  // the timer interval, milliseconds, 1 to max_delay
  int width = 0;  // the draw window's size at the start, pixels, 0 or more
  int height = 0;
};

// The kind byte of each record.
enum class kind : std::uint8_t {
  key = 'k',      // keyPress(key, x, y)
  special = 's',  // specKeyPress(key, x, y)
  press = 'p',    // click(button, state, x, y)
  motion = 'm',   // glide(x, y)
  size = 'w',     // the draw window is width by height from here on
  tick = 't',     // one tick at the present size
  end = 'e',      // a normal end, with the digest of the world then
  world = 'W',    // right after the header only: the world the session starts from
};

struct record {
  kind what = kind::tick;
  int code = 0;              // key byte, special key code or mouse button
  int state = 0;             // press only: 0 down, 1 up
  int x = 0;                 // pointer position; for size, the width
  int y = 0;                 // for size, the height
  std::uint64_t digest = 0;  // end only
};

// Appends the encoding to `out`.
void encode(const header& h, std::string& out);
void encode(const record& r, std::string& out);
void encode(const saved_world& w, std::string& out);

// Outcome of decoding at one place.
enum class decoded {
  ok,       // a whole, valid item; `used` bytes
  cut,      // the bytes end inside the item
  corrupt,  // no valid item; `problem` says why, at byte `problem_at`
};

struct decode_result {
  decoded status = decoded::ok;
  std::size_t used = 0;
  std::size_t problem_at = 0;  // offset from the start of the bytes given
  std::string problem;
};

// Each reads from `data`, `size` bytes, and never past them.
decode_result decode(const unsigned char* data, std::size_t size, header& h);
// A world record is refused here: it may only follow the header.
decode_result decode(const unsigned char* data, std::size_t size, record& r);
// The world record at `data`, checked whole: a particle count the bytes
// cannot hold, a selection or a mode out of range, or a number that is not
// finite (the program never makes one) is corrupt, at that field's byte.
decode_result decode(const unsigned char* data, std::size_t size, saved_world& w);

// Whether the record is an input event (not a size, tick or end).
bool is_event(kind k);
// The record of an input event, and the event an event record holds.
record event_record(const input_event& e);
input_event record_event(const record& r);

}  // namespace session_log

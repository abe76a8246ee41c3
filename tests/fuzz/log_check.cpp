// A log the reader accepts must encode back to exactly the bytes it read (its
// world record too), up to where a cut-short log ends, and must replay
// through the core with the counts it gave, from its world record's world,
// to the same world twice over; a log it refuses must say at which byte,
// inside the input.
#include "log_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>

#include "physics/digest.h"
#include "record/log_reader.h"
#include "record/replay.h"
#include "record/session_log.h"
#include "world/host.h"
#include "world/state.h"

namespace {
// Logs that create more particles, or take more ticks, than this are only
// read, not replayed, so that every input stays fast.
constexpr std::size_t max_presses = 64;
constexpr std::size_t max_ticks = 4096;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "session log check failed: %s\n", what);
  std::abort();
}

// The byte offset an error begins with, "byte N: ...".
std::size_t error_offset(const std::string& error) {
  if (error.compare(0, 5, "byte ") != 0) fail("an error that names no byte");
  return std::strtoull(error.c_str() + 5, nullptr, 10);
}
}  // namespace

void check_log(const std::string& bytes) {
  const std::size_t size = bytes.size();
  log_reader log;
  if (!log.parse(bytes)) {
    if (error_offset(log.error()) > size) fail("an error past the end of the input");
    return;
  }
  if (log.end_digest() ? !log.warning().empty() : log.warning().empty())
    fail("a warning exactly when the end record is missing");

  std::string again;
  session_log::encode(log.header(), again);
  if (log.start() != nullptr) session_log::encode(*log.start(), again);
  std::size_t events = 0, ticks = 0, presses = 0;
  for (session_log::record r; log.next(r);) {
    session_log::encode(r, again);
    events += session_log::is_event(r.what) ? 1 : 0;
    ticks += r.what == session_log::kind::tick ? 1 : 0;
    presses += r.what == session_log::kind::press ? 1 : 0;
  }
  if (log.end_digest()) {
    session_log::record end;
    end.what = session_log::kind::end;
    end.digest = *log.end_digest();
    session_log::encode(end, again);
    if (again != bytes) fail("a complete log that does not encode back to its bytes");
  } else if (again.size() > size || bytes.compare(0, again.size(), again) != 0) {
    fail("a log cut short whose records are not the start of its bytes");
  }
  if (events != log.events() || ticks != log.ticks()) fail("counts that differ from the records");

  if (presses <= max_presses && ticks <= max_ticks) {
    std::uint64_t digests[2];
    for (std::uint64_t& digest : digests) {
      const replayed_host sizes(no_frames);
      replay player(log);
      if (log.start() != nullptr &&
          player.digest() != particles_digest(std::list<particle>(log.start()->particles.begin(),
                                                                  log.start()->particles.end())))
        fail("a replay that does not start from the log's world");
      player.run();
      if (player.events() != events || player.ticks() != ticks)
        fail("a replay that took other records than the reader counted");
      digest = player.digest();
    }
    if (digests[0] != digests[1]) fail("two replays of one log that end in different worlds");
    reset_state();
  }
}

// Plays a checked session log through the program's own handlers and tick,
// from the log's world record, or else the world as the program starts it. Whoever runs a replay
// fills the host seam with `replayed_width` and `replayed_height`, the draw window's size as the
// log gives it, and no timer (use_replayed_host, replayed_host): each tick goes through the timer
// callback, which then arms nothing, so whoever steps the replay sets the pace: none for a replay
// as fast as it can go, the real timer for a replay at the recorded pace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "common/part_file.h"
#include "record/log_reader.h"
#include "world/host.h"
#include "world/saved_world.h"

class replay {
 public:
  // Starts the world afresh with the log's timer interval and first size.
  explicit replay(log_reader& log);

  // Applies the records up to and including the next tick, none that
  // begins at or after `until`. False when no tick ran: the log ended (its
  // events after the last tick are then applied), or `until` came first.
  bool step(std::size_t until = SIZE_MAX);
  // Every step at once.
  void run();
  // Every event and size of the log with no tick at all: quick, and the
  // particles are those the log ends with, as only input adds or removes
  // one; nothing else of the world is.
  void run_events();

  // Where the replay is in its log, to come back to with go() once the world
  // there has been opened again.
  struct mark {
    std::size_t at = 0, events = 0, ticks = 0;
    int width = 0, height = 0;
  };
  mark where() const;
  void go(const mark& m);

  std::size_t position() const { return log_.position(); }
  std::size_t events() const { return events_; }
  std::size_t ticks() const { return ticks_; }
  // Whether the world now is the world the recording ended with; false for
  // a log cut short, which has no digest to compare with.
  bool matches_recording() const;
  std::uint64_t digest() const;

 private:
  log_reader& log_;
  std::size_t events_ = 0;
  std::size_t ticks_ = 0;
};

// The draw window's size at the present point of the replay.
int replayed_width();
int replayed_height();

// The one place the host is set for a replay: from now on it answers the
// replayed sizes and runs no timer (whoever runs the replay arms its
// ticks), and frames are asked of `frames`.
void use_replayed_host(void (*frames)(bool));

// The same while it lives, frames asked of `frames` or of the host as it
// was; the host is put back when it goes.
class replayed_host {
 public:
  explicit replayed_host(void (*frames)(bool) = nullptr);
  ~replayed_host() { host = was_; }
  replayed_host(const replayed_host&) = delete;
  replayed_host& operator=(const replayed_host&) = delete;

 private:
  host_api was_;
};

// A log replayed tick by tick beside the session, which is held meanwhile
// (see session_hold): a video of it made a frame at a time. What a replay
// changes (the world, the timer interval, the replayed size and the host) is
// put aside when it starts and put back when it goes, so that whatever was
// there goes on as it was.
class replay_aside {
 public:
  // Starts the log's world, at tick 0; the host answers the log's sizes and
  // runs no timer, and frames are asked of it as before.
  explicit replay_aside(log_reader log);
  ~replay_aside();
  replay_aside(const replay_aside&) = delete;
  replay_aside& operator=(const replay_aside&) = delete;

  std::size_t tick() const { return player_.ticks(); }
  std::size_t ticks() const { return log_.ticks(); }
  // The log's timer interval, milliseconds.
  int interval() const { return log_.header().delay; }
  // The records up to and including the next tick; false, doing nothing, at
  // the log's last tick.
  bool forward();

 private:
  saved_world world_;
  int delay_;
  replayed_host host_;
  int width_, height_;
  log_reader log_;
  replay player_;
};

// Makes the world the one after tick `at` of `log` (with none of the events
// after it), or, without `at`, the one the log ends with; the log's sizes
// answer the tick meanwhile, and the host is as it was after.
void open_log_world(log_reader& log, std::optional<std::size_t> at);

// The line that states a world's digest: "digest " and 16 hex digits.
std::string digest_line(std::uint64_t digest);

// What --replay FILE --headless does: the whole log as fast as it goes, or
// up to and including tick `at` (with none of the events after it), then
// the digest line, "events N" and "ticks N" on `out`, and a trace line a
// tick to `trace` if it is open. 0; 1 if `out` or the trace cannot be
// written, or if the whole replay does not end at the digest the recording
// ended with: a line on `err` says so.
int replay_headless(log_reader& log, std::FILE* out, std::FILE* err,
                    std::optional<std::size_t> at = std::nullopt, part_file* trace = nullptr);

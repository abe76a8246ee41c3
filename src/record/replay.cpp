/*
 * Replays a log by passing its events to handle() and its ticks to instant(), on a world that the
 * replay constructor starts. The replayed size is shared by the whole program and read through the
 * host, so the host should be set before a replay is built. replay_aside and open_log_world wrap
 * this for callers that need the host, or everything, put back.
 */
#include "record/replay.h"

#include <utility>

#include "input/event.h"
#include "physics/digest.h"
#include "record/trace.h"
#include "world/host.h"
#include "world/saved_world.h"
#include "world/spawn.h"
#include "world/state.h"
#include "world/tick.h"

namespace {
// The host seam holds plain functions, so the size they answer lives here.
int recorded_width = 0;
int recorded_height = 0;
}  // namespace

int replayed_width() { return recorded_width; }
int replayed_height() { return recorded_height; }

void use_replayed_host(void (*frames)(bool)) {
  host = host_api{replayed_width, replayed_height, no_timer, frames};
}

// `was_` copies the host before it is replaced, so a null `frames` can fall back on the old one.
replayed_host::replayed_host(void (*frames)(bool)) : was_(host) {
  use_replayed_host(frames != nullptr ? frames : was_.idle_frames);
}

replay::replay(log_reader& log) : log_(log) {
  log_.rewind();
  start_world();
  if (const saved_world* start = log_.start()) open_world(*start);
  // Set after the world is opened, so the log's interval is the one that stands.
  delay = log_.header().delay;
  recorded_width = log_.header().width;
  recorded_height = log_.header().height;
}

bool replay::step(std::size_t until) {
  using session_log::kind;
  session_log::record r;
  // The position is tested before next() reads, so a record beginning at `until` is not consumed.
  while (log_.position() < until && log_.next(r)) {
    if (session_log::is_event(r.what)) {
      handle(session_log::record_event(r));
      ++events_;
    } else if (r.what == kind::size) {
      recorded_width = r.x;
      recorded_height = r.y;
    } else if (r.what == kind::tick) {
      ++ticks_;
      instant(0);
      return true;
    }
  }
  return false;
}

void replay::run() {
  while (step()) {
  }
}

void replay::run_events() {
  session_log::record r;
  while (log_.next(r)) {
    if (session_log::is_event(r.what)) {
      handle(session_log::record_event(r));
      ++events_;
    } else if (r.what == session_log::kind::size) {
      recorded_width = r.x;
      recorded_height = r.y;
    }
  }
}

replay::mark replay::where() const {
  return mark{log_.position(), events_, ticks_, recorded_width, recorded_height};
}

void replay::go(const mark& m) {
  log_.seek(m.at);
  events_ = m.events;
  ticks_ = m.ticks;
  recorded_width = m.width;
  recorded_height = m.height;
}

std::uint64_t replay::digest() const { return particles_digest(particles); }

bool replay::matches_recording() const {
  return log_.end_digest() && *log_.end_digest() == digest();
}

// Members are built in the order the class declares them: the world, interval, host and sizes are
// saved before player_ starts a new world. log_ comes before player_, which keeps a reference to
// it.
replay_aside::replay_aside(log_reader log)
    : world_(save_world()),
      delay_(delay),
      width_(recorded_width),
      height_(recorded_height),
      log_(std::move(log)),
      player_(log_) {}

// The host comes back only after this body, when host_ is destroyed.
replay_aside::~replay_aside() {
  open_world(world_);
  delay = delay_;
  recorded_width = width_;
  recorded_height = height_;
}

bool replay_aside::forward() {
  // At the last tick another step would still apply the events that follow it.
  if (tick() >= ticks()) return false;
  player_.step();
  return true;
}

void open_log_world(log_reader& log, std::optional<std::size_t> at) {
  const replayed_host sizes;
  replay player(log);
  // With `at` 0 no step runs, so even events before the first tick are left out.
  while ((!at || player.ticks() < *at) && player.step()) {
  }
}

std::string digest_line(std::uint64_t digest) { return "digest " + digest_hex(digest); }

int replay_headless(log_reader& log, std::FILE* out, std::FILE* err, std::optional<std::size_t> at,
                    part_file* trace) {
  const replayed_host sizes(no_frames);
  const bool tracing = trace != nullptr && trace->is_open();
  replay player(log);
  if (tracing) trace->write(trace_header());
  const std::size_t last = at ? *at : log.ticks();
  while (player.ticks() < last && player.step())
    if (tracing) trace->write(trace_line(player.ticks(), delay));
  // The loop stops at the last tick. For a press, a tick and a press, this applies the second
  // press.
  if (!at) player.run();
  std::fprintf(out, "%s\nevents %zu\nticks %zu\n", digest_line(player.digest()).c_str(),
               player.events(), player.ticks());
  // Buffered output may fail only when flushed, so the result is checked here, before the trace is
  // put in place.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    if (tracing) trace->discard();
    std::fprintf(err, "quarkwell: cannot write to standard output\n");
    return 1;
  }
  if (tracing && !trace->finish()) {
    std::fprintf(err, "quarkwell: the trace was not written: %s\n", trace->error().c_str());
    return 1;
  }
  // A replay stopped at `at` is not compared, since the recorded digest belongs to the log's end.
  if (!at && log.end_digest() && !player.matches_recording()) {
    std::fprintf(err, "quarkwell: the replay ends at %s, the recording by quarkwell %s at %s\n",
                 digest_line(player.digest()).c_str(), log.header().program_version.c_str(),
                 digest_line(*log.end_digest()).c_str());
    return 1;
  }
  return 0;
}

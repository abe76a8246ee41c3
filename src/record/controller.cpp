#include "record/controller.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "input/codes.h"
#include "record/log_writer.h"
#include "record/recording.h"
#include "record/session.h"
#include "record/timeline.h"
#include "world/frame_due.h"
#include "world/host.h"
#include "world/saved_world.h"
#include "world/state.h"
#include "world/tick.h"

namespace {
session_edge edge{};
// Each chain of timers carries the generation it was armed in; a change of
// course (pause, resume, take-over) starts a new one and the old timer,
// still pending, finds itself stale.
int generation = 0;

log_writer log_out;
bool recording = false;
std::string version_text;
// The log a replay is to be recorded to from its take-over on.
std::string pending_path;

std::optional<log_reader> log_in;
std::optional<timeline> line;
bool paused = false;
int speed = 0;  // a power of two
constexpr int slowest = -3, fastest = 3;

std::string shown_title;
bool held = false;

void show_title() {
  const std::string title = session_title();
  if (title == shown_title || edge.set_title == nullptr) return;
  shown_title = title;
  edge.set_title(title.c_str());
}

void arm_live_tick(int ms) { edge.arm_timer(ms, generation); }

// At speeds up to the recorded pace a timer a tick, slower ones later;
// faster ones run several ticks at each timer of the recorded interval.
void arm_replay() { edge.arm_timer(speed < 0 ? delay << -speed : delay, generation); }

bool start_log(const std::string& path, const saved_world* start, std::string& problem) {
  if (!begin_recording(log_out, path, version_text, start)) {
    problem = cannot_record_line(log_out);
    return false;
  }
  recording = true;
  return true;
}

// The world is the user's from here: the window's own size, input as usual,
// and the recording that waited for this moment starts with this world.
void go_live() {
  line.reset();
  log_in.reset();
  paused = false;
  ++generation;
  host = host_api{edge.draw_width, edge.draw_height, arm_live_tick, edge.idle_frames};
  if (!pending_path.empty()) {
    const saved_world now = save_world();
    std::string problem;
    if (!start_log(pending_path, &now, problem)) edge.say(problem.c_str());
    pending_path.clear();
  }
  show_title();
  want_frame();
  host.arm_tick(delay);
}

// Played to its end: the events after the last tick too, then the digest,
// and the world is the user's.
void end_of_log() {
  line->finish();
  edge.show_digest(digest_line(line->digest()).c_str());
  const std::string warning = replay_end_warning(line->digest(), *log_in);
  if (!warning.empty()) edge.say(warning.c_str());
  go_live();
}

void pause() {
  if (paused) return;
  paused = true;
  ++generation;
}

void replay_key(const input_event& e) {
  if (e.kind == input_kind::key) {
    if (e.code == ' ') session_toggle_pause();
    if (e.code == '\r') session_take_over();
    return;
  }
  if (e.kind != input_kind::special) return;
  switch (e.code) {
    case key_right: session_step(1); break;
    case key_left: session_step(-1); break;
    case key_up: session_speed(1); break;
    case key_down: session_speed(-1); break;
    case key_home: session_seek(0); break;
    case key_end: session_seek(session_ticks()); break;
    default: break;
  }
}
}  // namespace

void session_begin(const session_edge& e) {
  edge = e;
  shown_title.clear();
  ++generation;
  if (line) {
    host = host_api{replayed_width, replayed_height, no_timer, edge.idle_frames};
    show_title();
    want_frame();
    arm_replay();
    return;
  }
  host = host_api{edge.draw_width, edge.draw_height, arm_live_tick, edge.idle_frames};
  show_title();
  want_frame();
  host.arm_tick(delay);
}

bool session_record(const std::string& path, const std::string& version, record_from from,
                    std::string& problem) {
  version_text = version;
  if (line) {
    // Checked now, written from the take-over on.
    if (!log_out.open(path, session_log::header{})) {
      problem = cannot_record_line(log_out);
      return false;
    }
    log_out.discard();
    pending_path = path;
    return true;
  }
  const saved_world now = save_world();
  return start_log(path, from == record_from::this_world ? &now : nullptr, problem);
}

bool session_recording() { return recording; }

bool session_end_recording(std::string& out) {
  if (!recording) {
    out = pending_path.empty() ? std::string()
                               : "quarkwell: no session recorded: the replay was not taken over";
    pending_path.clear();
    return true;
  }
  recording = false;
  std::uint64_t digest = 0;
  if (!end_recording(log_out, digest)) {
    out = not_written_line(log_out);
    return false;
  }
  out = digest_line(digest);
  return true;
}

void session_discard_recording() {
  start_recording(nullptr, 0, 0);
  recording = false;
  pending_path.clear();
  log_out.discard();
}

void session_replay(log_reader log) {
  line.reset();
  log_in = std::move(log);
  line.emplace(*log_in);
  paused = false;
  speed = 0;
  if (edge.arm_timer != nullptr) session_begin(edge);
}

void session_input(const input_event& e) {
  if (held) return;
  if (line)
    replay_key(e);
  else
    take_input(e);
}

void session_timer(int value) {
  if (held || value != generation) return;
  if (!line) {
    if (recording) record_tick();
    instant(0);
    return;
  }
  for (int i = 0; i < (speed > 0 ? 1 << speed : 1); ++i)
    if (!line->forward()) {
      end_of_log();
      return;
    }
  show_title();
  arm_replay();
}

void session_hold() { held = true; }

// The timers armed before the hold are stale: a new chain starts.
void session_release() {
  if (!held) return;
  held = false;
  ++generation;
  if (!line)
    arm_live_tick(delay);
  else if (!paused)
    arm_replay();
  want_frame();
}

bool session_replaying() { return line.has_value(); }
bool session_paused() { return line && paused; }

void session_toggle_pause() {
  if (!line) return;
  if (!paused) {
    pause();
  } else {
    paused = false;
    ++generation;
    arm_replay();
  }
  show_title();
}

void session_step(int ticks) {
  if (!line) return;
  pause();
  const std::size_t now = line->tick();
  const std::size_t back = ticks < 0 ? static_cast<std::size_t>(-ticks) : 0;
  session_seek(back > 0 ? (back > now ? 0 : now - back) : now + static_cast<std::size_t>(ticks));
}

void session_seek(std::size_t tick) {
  if (!line) return;
  line->seek(tick);
  want_frame();
  show_title();
}

void session_speed(int change) {
  if (!line) return;
  speed = std::max(slowest, std::min(fastest, speed + change));
}

int session_speed_exponent() { return speed; }

void session_take_over() {
  if (line) go_live();
}

std::size_t session_tick() { return line ? line->tick() : 0; }
std::size_t session_ticks() { return line ? line->ticks() : 0; }

const std::vector<double>& session_energies() {
  static const std::vector<double> none;
  return line ? line->energies() : none;
}

std::string session_title() {
  if (!line) return "Quarkwell";
  // Minutes, seconds and hundredths of the time ticks of the recorded
  // interval take.
  const auto clock = [](std::size_t ticks) {
    const unsigned long long cs = static_cast<unsigned long long>(ticks) * delay / 10;
    char text[40];
    std::snprintf(text, sizeof text, "%llu:%02llu.%02llu", cs / 6000, cs / 100 % 60, cs % 100);
    return std::string(text);
  };
  return "Quarkwell: replay " + clock(line->tick()) + " / " + clock(line->ticks()) +
         (paused ? ", paused" : "");
}

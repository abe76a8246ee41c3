#include "record/controller.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "common/part_file.h"
#include "input/keys.h"
#include "physics/digest.h"
#include "record/log_writer.h"
#include "record/saved_sessions.h"
#include "record/session.h"
#include "record/timeline.h"
#include "world/frame_due.h"
#include "world/host.h"
#include "world/saved_world.h"
#include "world/state.h"

namespace {
session_edge edge{};
std::string version_text;
// Each chain of tick timers carries the generation it was armed in; a
// change of course (pause, resume, take-over) starts a new one and the old
// timer, still pending, finds itself stale. Timers of notes carry values
// below zero.
int generation = 0;

// The session's own log and the timeline over it.
log_reader kept;
std::optional<timeline> course;
bool live = true;
bool paused = false;
int speed = 0;  // a power of two
constexpr int slowest = -3, fastest = 3;
// A log opened for replay, until the world first goes live: its end shows
// its digest, and warns if the recording ended elsewhere.
bool opened = false;
std::optional<std::uint64_t> opened_digest;
// What each undo dropped, the latest last.
std::vector<timeline::tail> redo;
std::size_t changes = 0;

// The recording: its file holds a header, the world record of `file_world`
// when there is one, and then the session's records from `file_from` on.
log_writer file;
bool recording = false;
std::string record_path;  // also while a replay waits for its take-over
session_log::header file_header;
std::optional<saved_world> file_world;
std::size_t file_from = 0;

// What became of the last save, in the title until its timer.
std::string note;
int note_id = 0;
constexpr int note_ms = 4000;

std::string shown_title;
bool held = false;

void show_title() {
  const std::string title = session_title();
  if (title == shown_title || edge.set_title == nullptr) return;
  shown_title = title;
  edge.set_title(title.c_str());
}

// The one place the core's host is set: a live session and a replay alike
// run through the log, so the draw window's size is the log's, and the
// session arms the ticks itself.
void use_host() {
  host = host_api{replayed_width, replayed_height, no_timer,
                  edge.idle_frames != nullptr ? edge.idle_frames : no_frames};
}

// Live, a timer a tick; a replay at speeds up to the recorded pace a timer
// a tick, slower ones later, faster ones several ticks at each timer.
void arm() {
  if (edge.arm_timer == nullptr || held) return;
  if (live)
    edge.arm_timer(delay, generation);
  else if (!paused)
    edge.arm_timer(speed < 0 ? delay << -speed : delay, generation);
}

void restart_course() {
  ++generation;
  arm();
}

// A course just begun, shown: its title, its first frame, its ticks armed.
void show_course() {
  show_title();
  want_frame();
  restart_course();
}

session_log::header header_now() {
  session_log::header h;
  h.program_version = version_text;
  h.delay = delay;
  h.width = edge.draw_width != nullptr ? edge.draw_width() : host.draw_width();
  h.height = edge.draw_height != nullptr ? edge.draw_height() : host.draw_height();
  return h;
}

// The recording's file written whole again, as the session now stands.
void write_file() {
  if (!file.open(record_path, file_header, file_world ? &*file_world : nullptr)) {
    if (edge.say != nullptr) edge.say(cannot_record_line(file).c_str());
    return;
  }
  file.write(kept.bytes().substr(file_from));
  file.flush();
}

// The recording holds the session from its start, as its log does.
void file_from_session_start() {
  file_header = kept.header();
  file_world = kept.start() != nullptr ? std::optional<saved_world>(*kept.start()) : std::nullopt;
  file_from = kept.records_begin();
}

// The recording starts with the world as it is now, at the log's end.
void start_file_here() {
  file_header = header_now();
  file_world = save_world();
  file_from = kept.records_end();
  recording = true;
  write_file();
}

// After the log was cut back or given back its tail; a cut before the
// file's start starts the file again from the world there.
void rewrite_file() {
  if (!recording) return;
  if (kept.records_end() < file_from)
    start_file_here();
  else
    write_file();
}

void append(const session_log::record& r) {
  kept.append(r);
  ++changes;
  if (!recording) return;
  file.write(r);
  // A killed program loses at most the events of one tick.
  if (r.what == session_log::kind::tick) file.flush();
}

// The size the handler or the tick is about to ask the host for, written
// when the window's own differs from the log's.
void note_size() {
  const int w = edge.draw_width(), h = edge.draw_height();
  if (w != replayed_width() || h != replayed_height())
    append(session_log::record{session_log::kind::size, 0, 0, w, h, 0});
}

void live_tick() {
  note_size();
  append(session_log::record{session_log::kind::tick, 0, 0, 0, 0, 0});
  course->forward();
}

// Written to the log, then handled by replaying it.
void live_input(const input_event& e) {
  if (takes_back(e)) course->keep_before_input();
  if (e.kind == input_kind::press) note_size();
  append(session_log::event_record(e));
  course->to_end();
  if (takes_back(e)) redo.clear();
}

// The world is the user's from here: what followed in the log is dropped,
// and the recording that waited for this moment starts with this world.
void go_live() {
  if (course->position() < course->log_end()) {
    course->cut();
    ++changes;
    redo.clear();
    rewrite_file();
  }
  live = true;
  paused = false;
  speed = 0;
  opened = false;
  if (!record_path.empty() && !recording) start_file_here();
  show_title();
  want_frame();
  restart_course();
}

// At the log's end, with the events after its last tick: a log opened for
// replay shows its digest; then the world goes on live.
void end_of_log() {
  course->to_end();
  if (opened && edge.show_digest != nullptr) {
    edge.show_digest(digest_line(course->digest()).c_str());
    const std::string warning = replay_end_warning(course->digest(), opened_digest);
    if (!warning.empty() && edge.say != nullptr) edge.say(warning.c_str());
  }
  go_live();
}

void pause() {
  if (live || paused) return;
  paused = true;
  ++generation;
  show_title();
}

// The digest of the world the log ends with, wherever the present is.
std::uint64_t end_digest() {
  if (live) return particles_digest(particles);
  const std::size_t here = course->position();
  course->to_end();
  const std::uint64_t d = course->digest();
  course->seek_to(here);
  return d;
}

void set_note(const std::string& text) {
  note = text;
  show_title();
  if (edge.arm_timer != nullptr) edge.arm_timer(note_ms, -++note_id);
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Ctrl+S: the session as it stands, to the recording's file when there is
// one (finished there, then written on), else to a new file in the user's
// data folder, or to the edge's own keeping.
void save() {
  if (edge.keep_log != nullptr) {
    const std::string bytes = session_log_bytes();
    edge.keep_log(bytes.data(), bytes.size());
    return;
  }
  std::string path, problem;
  if (recording) {
    path = record_path;
    if (!file.finish(end_digest())) problem = file.error();
    write_file();
  } else {
    path = saved_session_path(std::time(nullptr), problem);
    if (!path.empty()) {
      part_file out;
      if (out.open(path)) {
        out.write(session_log_bytes());
        out.finish();
      }
      if (out.failed()) {
        problem = out.error();
        out.discard();
      }
    }
  }
  const std::string line = problem.empty() ? "quarkwell: saved the session to " + path
                                           : "quarkwell: the session was not saved: " + problem;
  if (edge.say != nullptr) edge.say(line.c_str());
  set_note(problem.empty() ? "saved " + base_name(path) : "not saved: " + problem);
}

// Ctrl+Z and Ctrl+Y in a replay: to just before the input before or after
// the present world.
void to_input(int direction) {
  const std::vector<std::size_t> inputs = kept.input_positions();
  const std::size_t here = course->position();
  std::optional<std::size_t> to;
  if (direction < 0) {
    const auto before = std::lower_bound(inputs.begin(), inputs.end(), here);
    if (before != inputs.begin()) to = *(before - 1);
  } else {
    const auto after = std::upper_bound(inputs.begin(), inputs.end(), here);
    if (after != inputs.end()) to = *after;
  }
  pause();
  if (!to) return;
  course->seek_to(*to);
  want_frame();
  show_title();
}

// The session's own keys (input/keys.h): false for every other input.
bool own_key(const input_event& e) {
  switch (own_key_action(e, !live)) {
    case key_action::described: return false;
    case key_action::pause: session_toggle_pause(); break;
    case key_action::step_forward: session_step(1); break;
    case key_action::step_back: session_step(-1); break;
    case key_action::faster: session_speed(1); break;
    case key_action::slower: session_speed(-1); break;
    case key_action::to_start: session_seek(0); break;
    case key_action::to_end: session_seek(session_ticks()); break;
    case key_action::input_before: to_input(-1); break;
    case key_action::input_after: to_input(1); break;
    case key_action::take_over: session_take_over(); break;
    case key_action::to_latest:
      if (!live) end_of_log();
      break;
    case key_action::look_back: session_look_back(); break;
    case key_action::undo: session_undo(); break;
    case key_action::redo: session_redo(); break;
    case key_action::save: save(); break;
  }
  return true;
}

// A new session over `kept`, from its start.
void new_course() {
  ++changes;
  redo.clear();
  note.clear();
  course.emplace(kept);
  paused = false;
  speed = 0;
  if (recording) {
    file_from_session_start();
    write_file();
  }
}

// A new session that replays `log` from its first tick, its end record
// kept aside and the session's records to follow its last.
void replay_course(log_reader log) {
  course.reset();
  kept = std::move(log);
  opened_digest = kept.end_digest();
  kept.go_on();
  use_host();
  new_course();
  live = false;
}
}  // namespace

void session_program_version(const std::string& version) { version_text = version; }

void session_live(record_from from) {
  std::string bytes;
  session_log::encode(header_now(), bytes);
  if (from == record_from::this_world) session_log::encode(save_world(), bytes);
  course.reset();
  kept.parse(std::move(bytes));
  use_host();
  new_course();
  live = true;
  opened = false;
  if (edge.arm_timer != nullptr) show_course();
}

void session_replay(log_reader log) {
  replay_course(std::move(log));
  opened = true;
  if (edge.arm_timer != nullptr) show_course();
}

void session_go_on(log_reader log) {
  replay_course(std::move(log));
  opened = false;
  course->to_end();
  pause();
  const std::string warning = replay_end_warning(course->digest(), opened_digest);
  if (!warning.empty() && edge.say != nullptr) edge.say(warning.c_str());
  want_frame();
}

void session_begin(const session_edge& e) {
  edge = e;
  shown_title.clear();
  if (!course) {
    session_live(record_from::program_start);
    return;
  }
  use_host();
  show_course();
}

bool session_record(const std::string& path, std::string& problem) {
  record_path = path;
  if (!live) {
    // Checked now, written from the take-over on.
    const bool can = file.open(path, session_log::header{});
    if (!can) problem = cannot_record_line(file);
    file.discard();
    if (!can) record_path.clear();
    return can;
  }
  file_from_session_start();
  if (!file.open(path, file_header, file_world ? &*file_world : nullptr)) {
    problem = cannot_record_line(file);
    record_path.clear();
    return false;
  }
  file.write(kept.bytes().substr(file_from));
  file.flush();
  recording = true;
  return true;
}

bool session_recording() { return recording; }

bool session_end_recording(std::string& out) {
  if (!recording) {
    out = record_path.empty() ? std::string()
                              : "quarkwell: no session recorded: the replay was not taken over";
    record_path.clear();
    return true;
  }
  recording = false;
  record_path.clear();
  // The session is over: finding its end draws nothing.
  const std::uint64_t digest = [] {
    const replayed_host quiet(no_frames);
    return end_digest();
  }();
  if (!file.finish(digest)) {
    out = not_written_line(file);
    return false;
  }
  out = digest_line(digest);
  return true;
}

void session_discard_recording() {
  recording = false;
  record_path.clear();
  file.discard();
}

void session_input(const input_event& e) {
  // While a replay plays the rest of the input is dropped.
  if (held || !course || own_key(e) || !live) return;
  live_input(e);
}

void session_timer(int value) {
  if (value < 0) {
    if (-value == note_id) {
      note.clear();
      show_title();
    }
    return;
  }
  if (held || value != generation || !course) return;
  if (live) {
    live_tick();
    arm();
    return;
  }
  for (int i = 0; i < (speed > 0 ? 1 << speed : 1); ++i)
    if (!course->forward()) {
      end_of_log();
      return;
    }
  show_title();
  arm();
}

void session_hold() { held = true; }

// The timers armed before the hold are stale: a new chain starts.
void session_release() {
  if (!held) return;
  held = false;
  restart_course();
  want_frame();
}

std::string session_log_bytes() {
  if (!course) return {};
  std::string bytes = kept.bytes().substr(0, kept.records_end());
  session_log::record end;
  end.what = session_log::kind::end;
  end.digest = end_digest();
  session_log::encode(end, bytes);
  return bytes;
}

std::size_t session_changes() { return changes; }

bool session_replaying() { return course && !live; }
bool session_paused() { return session_replaying() && paused; }

void session_toggle_pause() {
  if (!session_replaying()) return;
  if (!paused) {
    pause();
    return;
  }
  // Paused at the log's end, play goes on live.
  if (course->tick() == course->ticks()) {
    end_of_log();
    return;
  }
  paused = false;
  restart_course();
  show_title();
}

void session_step(int ticks) {
  if (!session_replaying()) return;
  pause();
  const std::size_t now = course->tick();
  const std::size_t back = ticks < 0 ? static_cast<std::size_t>(-ticks) : 0;
  session_seek(back > 0 ? (back > now ? 0 : now - back) : now + static_cast<std::size_t>(ticks));
}

void session_seek(std::size_t tick) {
  if (!session_replaying()) return;
  course->seek(tick);
  want_frame();
  show_title();
}

void session_speed(int change) {
  if (!session_replaying()) return;
  speed = std::max(slowest, std::min(fastest, speed + change));
  show_title();
}

int session_speed_exponent() { return speed; }

void session_take_over() {
  if (session_replaying()) go_live();
}

void session_look_back() {
  if (!course) return;
  if (!live) {
    pause();
    return;
  }
  live = false;
  paused = true;
  ++generation;
  show_title();
}

bool session_undo() {
  if (!course || !live) return false;
  const std::vector<std::size_t> inputs = kept.input_positions();
  if (inputs.empty()) return false;
  course->seek_to(inputs.back());
  redo.push_back(course->cut());
  ++changes;
  rewrite_file();
  want_frame();
  return true;
}

bool session_redo() {
  if (!course || !live || redo.empty()) return false;
  timeline::tail back = std::move(redo.back());
  redo.pop_back();
  // The ticks since the undo, which had no input, give way to what it
  // dropped.
  course->seek_to(back.position());
  course->cut();
  course->restore(std::move(back));
  ++changes;
  course->to_end();
  rewrite_file();
  want_frame();
  return true;
}

std::size_t session_tick() { return course ? course->tick() : 0; }
std::size_t session_ticks() { return course ? course->ticks() : 0; }

const std::vector<double>& session_energies() {
  static const std::vector<double> none;
  return course ? course->energies() : none;
}

std::size_t session_kept_bytes() { return course ? course->kept_bytes() : 0; }

std::string session_title() {
  std::string title = "Quarkwell";
  if (session_replaying()) {
    // Minutes, seconds and hundredths of the time ticks of the recorded
    // interval take.
    const auto clock = [](std::size_t ticks) {
      const unsigned long long cs = static_cast<unsigned long long>(ticks) * delay / 10;
      char text[40];
      std::snprintf(text, sizeof text, "%llu:%02llu.%02llu", cs / 6000, cs / 100 % 60, cs % 100);
      return std::string(text);
    };
    title += ": replay " + clock(course->tick()) + " / " + clock(course->ticks());
    if (speed > 0) title += ", " + std::to_string(1 << speed) + "x";
    if (speed < 0) title += ", 1/" + std::to_string(1 << -speed) + "x";
    if (paused) title += ", paused";
  }
  if (!note.empty()) title += (session_replaying() ? ", " : ": ") + note;
  return title;
}

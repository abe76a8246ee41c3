#include "record/session.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

#include "common/part_file.h"
#include "input/keys.h"
#include "physics/digest.h"
#include "record/kept_sessions.h"
#include "record/log_writer.h"
#include "record/messages.h"
#include "record/saved_sessions.h"
#include "record/session_file.h"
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
// What each take-over dropped, where the world was taken over, the latest
// last: an undo gives it back. Only the latest are kept.
std::vector<timeline::tail> taken_over;
constexpr std::size_t undoable_take_overs = 32;
// What each undo took back, the latest last: an input's tail to put back,
// or a take-over to make again at `take_over_at`.
struct undone {
  std::optional<timeline::tail> tail;
  std::size_t take_over_at = 0;
};
std::vector<undone> redo;
std::size_t changes = 0;

// The recording (--record): from the session's start while live, or from
// the moment a replay is taken over. Its path is named also while a replay
// waits for its take-over.
session_file recorded;
// The kept session: the whole session from its start, from its first input
// on, in the folder of kept sessions when keeping is on.
// A killed program loses at most a second of it: 50 ticks of 20 ms.
session_file keeping(50);
std::string keep_folder;
// Why the session cannot be kept, told once at its first input.
std::string keep_problem;

// What became of the last save, in the title until its timer.
std::string note;
int note_id = 0;
constexpr int note_ms = 4000;

std::string shown_title;
bool held = false;

// The ticks before each input, as of the log's change `input_ticks_at`.
std::vector<std::size_t> input_ticks;
std::size_t input_ticks_at = SIZE_MAX;

// The title, and a frame for the time strip, which shows it while the
// session is replayed.
void show_title() {
  const std::string title = session_title();
  if (title == shown_title || edge.set_title == nullptr) return;
  shown_title = title;
  edge.set_title(title.c_str());
  want_frame();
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

void set_note(const std::string& text) {
  note = text;
  show_title();
  if (edge.arm_timer != nullptr) edge.arm_timer(note_ms, -++note_id);
}

void say(const std::string& line) {
  if (edge.say != nullptr) edge.say(line.c_str());
}

// The recording starts with the world as it is now, at the log's end.
void record_from_here() {
  if (!recorded.start_at_end(kept, header_now(), save_world()))
    say(cannot_record_line(recorded.writer()));
}

// Keeping ends for this session, with one line why: its file stays as far
// as it got, and the session goes on unkept.
void stop_keeping(const std::string& problem) {
  keeping.stop();
  keep_folder.clear();
  say("quarkwell: the session is not kept: " + problem);
  set_note("not kept: " + problem);
}

// The kept session starts with the session's first input or take-over.
void keep_from_start() {
  if (!keep_problem.empty()) {
    stop_keeping(keep_problem);
    keep_problem.clear();
  }
  if (keep_folder.empty() || keeping.on()) return;
  if (keeping.path().empty()) {
    keeping.name(kept_session_path(keep_folder, std::time(nullptr)));
    prune_kept_sessions(keep_folder, keeping.path());
  }
  if (!keeping.start_with(kept)) stop_keeping(keeping.error());
}

// After the log was cut back or given back its tail, the files hold the
// session as it now stands; a cut before the recording's start starts it
// again from the world there.
void rewrite_files() {
  if (recorded.on() && !recorded.rewrite(kept)) record_from_here();
  if (keeping.on()) keeping.rewrite(kept);
}

void append(const session_log::record& r) {
  kept.append(r);
  ++changes;
  recorded.append(r);
  keeping.append(r);
  if (keeping.on() && keeping.writer().failed()) stop_keeping(keeping.error());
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
  if (takes_back(e)) course->checkpoint_before_input();
  if (e.kind == input_kind::press) note_size();
  append(session_log::event_record(e));
  course->to_end();
  if (takes_back(e)) {
    redo.clear();
    keep_from_start();
  }
}

// The world is the user's from here: what followed in the log is dropped,
// and the recording that waited for this moment starts with this world.
void go_live() {
  const bool taking_over = course->position() < course->log_end();
  if (taking_over) {
    taken_over.push_back(course->cut());
    if (taken_over.size() > undoable_take_overs) taken_over.erase(taken_over.begin());
    ++changes;
    redo.clear();
    rewrite_files();
  }
  live = true;
  paused = false;
  speed = 0;
  opened = false;
  if (!recorded.path().empty() && !recorded.on()) record_from_here();
  if (taking_over) keep_from_start();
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

// The same when the session is over: finding its end draws nothing.
std::uint64_t quiet_end_digest() {
  const replayed_host quiet(no_frames);
  return end_digest();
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
  if (recorded.on()) {
    path = recorded.path();
    if (!recorded.finish(end_digest())) problem = recorded.error();
    recorded.rewrite(kept);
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
    case key_action::world: return false;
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
  taken_over.clear();
  note.clear();
  course.emplace(kept);
  paused = false;
  speed = 0;
  if (recorded.on()) recorded.start_with(kept);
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
  recorded.name(path);
  const bool can = live ? recorded.start_with(kept) : recorded.start_at_end(kept, {}, save_world());
  if (!can) {
    problem = cannot_record_line(recorded.writer());
    recorded.discard();
    recorded.name({});
    return false;
  }
  // A replay is checked now and recorded from its take-over on.
  if (!live) recorded.discard();
  return true;
}

bool session_recording() { return recorded.on(); }

bool session_end_recording(std::string& out) {
  if (!recorded.on()) {
    out = recorded.path().empty() ? std::string()
                                  : "quarkwell: no session recorded: the replay was not taken over";
    recorded.name({});
    return true;
  }
  recorded.name({});
  const std::uint64_t digest = quiet_end_digest();
  if (!recorded.finish(digest)) {
    out = not_written_line(recorded.writer());
    return false;
  }
  out = digest_line(digest);
  return true;
}

void session_discard_recording() {
  recorded.discard();
  recorded.name({});
}

void session_keep(const std::string& folder, const std::string& problem) {
  keep_folder = folder;
  keep_problem = problem;
}

std::string session_end_keeping() {
  if (!keeping.on()) return {};
  const std::uint64_t digest = quiet_end_digest();
  if (!keeping.finish(digest)) return "quarkwell: the session was not kept: " + keeping.error();
  return "quarkwell: the session is kept in " + keeping.path() + ", " + digest_line(digest) +
         "; go on with: quarkwell --last";
}

void session_input(const input_event& e) {
  // While a replay plays the rest of the input is dropped.
  if (held || !course || own_key(e) || !live) return;
  live_input(e);
}

const std::vector<std::size_t>& session_input_ticks() {
  if (input_ticks_at != changes) {
    input_ticks = kept.input_ticks();
    input_ticks_at = changes;
  }
  return input_ticks;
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

namespace {
// Puts back a tail where it was cut off; the ticks since, which had no
// input, give way to it. The world is then the log's end.
void give_back(timeline::tail&& t) {
  course->seek_to(t.position());
  course->cut();
  course->restore(std::move(t));
  course->to_end();
}
}  // namespace

// Undo takes back the latest step: a take-over when none of the inputs
// left in the log follows it (its dropped part comes back, and the world
// goes on live at the log's end), else the latest input.
bool session_undo() {
  if (!course || !live) return false;
  const std::vector<std::size_t> inputs = kept.input_positions();
  if (!taken_over.empty() && (inputs.empty() || inputs.back() < taken_over.back().position())) {
    const std::size_t at = taken_over.back().position();
    give_back(std::move(taken_over.back()));
    taken_over.pop_back();
    redo.push_back(undone{std::nullopt, at});
  } else if (!inputs.empty()) {
    course->seek_to(inputs.back());
    redo.push_back(undone{course->cut(), 0});
  } else {
    set_note("nothing to undo");
    return false;
  }
  ++changes;
  rewrite_files();
  want_frame();
  return true;
}

bool session_redo() {
  if (!course || !live) return false;
  if (redo.empty()) {
    set_note("nothing to redo");
    return false;
  }
  undone step = std::move(redo.back());
  redo.pop_back();
  if (step.tail) {
    give_back(std::move(*step.tail));
  } else {
    // The take-over again, at the same world.
    course->seek_to(step.take_over_at);
    taken_over.push_back(course->cut());
  }
  ++changes;
  rewrite_files();
  want_frame();
  return true;
}

std::size_t session_tick() { return course ? course->tick() : 0; }
std::size_t session_ticks() { return course ? course->ticks() : 0; }

const std::vector<double>& session_energies() {
  static const std::vector<double> none;
  return course ? course->energies() : none;
}

std::size_t session_checkpoint_bytes() { return course ? course->checkpoint_bytes() : 0; }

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

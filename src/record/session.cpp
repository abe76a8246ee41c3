#include "record/session.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "input/keys.h"
#include "physics/digest.h"
#include "record/messages.h"
#include "record/replay.h"
#include "record/session_files.h"
#include "record/session_title.h"
#include "record/timeline.h"
#include "world/frame_due.h"
#include "world/host.h"
#include "world/saved_world.h"
#include "world/scenes.h"
#include "world/spawn.h"
#include "world/state.h"

namespace {
// The session's states. Every change of state goes through become().
enum class session_state : std::uint8_t {
  live,     // the user's world: input and ticks are written to the log
  playing,  // a replay of the log plays at its speed
  paused,   // a replay stands still: looked back, paused or stepped
};

// A timer's value says what it is for: even values carry the generation of
// a chain of tick timers, odd ones the number of a note in the title.
int tick_timer(int generation) { return generation * 2; }
int note_timer(int number) { return number * 2 + 1; }
bool is_tick_timer(int value) { return value % 2 == 0; }

// What an undo took back, the latest last: an input's tail to put back, or
// a take-over to make again at `take_over_at`.
struct undone {
  std::optional<timeline::tail> tail;
  std::size_t take_over_at = 0;
};

void say(const std::string& line);
void set_note(const std::string& text);

struct session {
  session_edge edge{};
  std::string version;
  session_state state = session_state::live;
  // A replay aside runs: the timers do nothing and input is dropped, and
  // the state stays as it was for the release.
  bool held = false;
  int speed = 0;  // a power of two, while replayed
  // Each chain of tick timers carries the generation it was armed in; a
  // change of state starts a new one and the old timer, still pending,
  // finds itself stale.
  int generation = 0;

  // The session's own log and the timeline over it; no timeline before the
  // first session.
  log_reader log;
  std::optional<timeline> line;
  // A log opened for replay, until the world first goes live: its end
  // shows its digest, and warns if the recording ended elsewhere.
  bool opened = false;
  std::optional<std::uint64_t> opened_digest;

  // What each take-over dropped, where the world was taken over, the latest
  // last: an undo gives it back. Only the latest are kept.
  std::vector<timeline::tail> taken_over;
  std::vector<undone> redo;
  std::size_t changes = 0;

  session_files files{files_voice{say, set_note}};
  title_note note;
  std::string shown_title;

  // The ticks before each input, as of the log's change `input_ticks_at`.
  std::vector<std::size_t> input_ticks;
  std::size_t input_ticks_at = SIZE_MAX;
};
session s;

constexpr int slowest = -3, fastest = 3;
constexpr std::size_t undoable_take_overs = 32;

bool replaying() { return s.line && s.state != session_state::live; }

void say(const std::string& line) {
  if (s.edge.say != nullptr) s.edge.say(line.c_str());
}

// The title, and a frame for the time strip, which shows it while the
// session is replayed.
void show_title() {
  const std::string title = session_title();
  if (title == s.shown_title || s.edge.set_title == nullptr) return;
  s.shown_title = title;
  s.edge.set_title(title.c_str());
  want_frame();
}

void set_note(const std::string& text) {
  const int number = s.note.set(text);
  show_title();
  if (s.edge.arm_timer != nullptr) s.edge.arm_timer(title_note::shown_ms, note_timer(number));
}

// Live, a timer a tick; a replay at speeds up to the recorded pace a timer
// a tick, slower ones later, faster ones several ticks at each timer.
void arm() {
  if (s.edge.arm_timer == nullptr || s.held) return;
  if (s.state == session_state::live)
    s.edge.arm_timer(delay, tick_timer(s.generation));
  else if (s.state == session_state::playing)
    s.edge.arm_timer(s.speed < 0 ? delay << -s.speed : delay, tick_timer(s.generation));
}

// Every change of state: a new chain of tick timers, and the title.
void become(session_state next) {
  s.state = next;
  if (next == session_state::live) s.speed = 0;
  ++s.generation;
  arm();
  show_title();
}

// A state just begun, shown: its title, its first frame, its ticks armed.
void show_start(session_state state) {
  become(state);
  want_frame();
}

// A live session and a replay alike run through the log, so the draw
// window's size is the log's, and the session arms the ticks itself.
void use_host() {
  use_replayed_host(s.edge.idle_frames != nullptr ? s.edge.idle_frames : no_frames);
}

session_log::header header_now() {
  session_log::header h;
  h.program_version = s.version;
  h.delay = delay;
  h.width = s.edge.draw_width != nullptr ? s.edge.draw_width() : host.draw_width();
  h.height = s.edge.draw_height != nullptr ? s.edge.draw_height() : host.draw_height();
  return h;
}

void append(const session_log::record& r) {
  s.log.append(r);
  ++s.changes;
  s.files.append(r);
}

// The size the handler or the tick is about to ask the host for, written
// when the window's own differs from the log's.
void note_size() {
  const int w = s.edge.draw_width(), h = s.edge.draw_height();
  if (w != replayed_width() || h != replayed_height())
    append(session_log::record{session_log::kind::size, 0, 0, w, h, 0});
}

void live_tick() {
  note_size();
  append(session_log::record{session_log::kind::tick, 0, 0, 0, 0, 0});
  s.line->forward();
}

// Written to the log, then handled by replaying it.
void live_input(const input_event& e) {
  if (takes_back(e)) s.line->checkpoint_before_input();
  if (e.kind == input_kind::press) note_size();
  append(session_log::event_record(e));
  s.line->to_end();
  if (takes_back(e)) {
    s.redo.clear();
    s.files.keep_from_start(s.log);
  }
}

// The log was cut back or given back a tail: a change, and the files hold
// the session as it now stands.
void log_changed() {
  ++s.changes;
  s.files.rewrite(s.log, header_now());
}

// The world is the user's from here: what followed in the log is dropped,
// and the recording that waited for this moment starts with this world.
void go_live() {
  const bool taking_over = s.line->position() < s.line->log_end();
  if (taking_over) {
    s.taken_over.push_back(s.line->cut());
    if (s.taken_over.size() > undoable_take_overs) s.taken_over.erase(s.taken_over.begin());
    s.redo.clear();
    log_changed();
  }
  s.opened = false;
  s.files.start_waiting_recording(s.log, header_now());
  if (taking_over) s.files.keep_from_start(s.log);
  show_start(session_state::live);
}

// Where an opened log ends: a warning when the recording ended elsewhere.
void warn_if_not_recorded_end() {
  const std::string warning = replay_end_warning(s.line->digest(), s.opened_digest);
  if (!warning.empty()) say(warning);
}

// At the log's end, with the events after its last tick: a log opened for
// replay shows its digest; then the world goes on live.
void end_of_log() {
  s.line->to_end();
  if (s.opened && s.edge.show_digest != nullptr) {
    s.edge.show_digest(digest_line(s.line->digest()).c_str());
    warn_if_not_recorded_end();
  }
  go_live();
}

void pause() {
  if (s.state == session_state::playing) become(session_state::paused);
}

// The digest of the world the log ends with, wherever the present is.
std::uint64_t end_digest() {
  if (s.state == session_state::live) return particles_digest(particles);
  const std::size_t here = s.line->position();
  s.line->to_end();
  const std::uint64_t d = s.line->digest();
  s.line->seek_to(here);
  return d;
}

// The same when the session is over: finding its end draws nothing.
std::uint64_t quiet_end_digest() {
  const replayed_host quiet(no_frames);
  return end_digest();
}

// The log's records with an end record of the world of `digest`.
std::string log_ending(std::uint64_t digest) {
  std::string bytes = s.log.bytes().substr(0, s.log.records_end());
  session_log::record end;
  end.what = session_log::kind::end;
  end.digest = digest;
  session_log::encode(end, bytes);
  return bytes;
}

// Ctrl+S: to the edge's own keeping, or to a file.
void save() {
  const std::uint64_t digest = end_digest();
  const std::string bytes = log_ending(digest);
  if (s.edge.keep_log != nullptr)
    s.edge.keep_log(bytes.data(), bytes.size());
  else
    s.files.save(bytes, digest, s.log);
}

// Ctrl+Z and Ctrl+Y in a replay: to just before the input before or after
// the present world.
void to_input(int direction) {
  const std::vector<std::size_t> inputs = s.log.input_positions();
  const std::size_t here = s.line->position();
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
  s.line->seek_to(*to);
  want_frame();
  show_title();
}

// The session's own keys (input/keys.h): false for every other input.
bool own_key(const input_event& e) {
  switch (own_key_action(e, replaying())) {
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
      if (replaying()) end_of_log();
      break;
    case key_action::look_back: session_look_back(); break;
    case key_action::undo: session_undo(); break;
    case key_action::redo: session_redo(); break;
    case key_action::save: save(); break;
  }
  return true;
}

// A new session over the log, from its start, in `state`.
void new_session(session_state state) {
  ++s.changes;
  s.redo.clear();
  s.taken_over.clear();
  s.note.clear();
  use_host();
  s.line.emplace(s.log);
  s.state = state;
  s.speed = 0;
  s.files.restart_recording(s.log);
}

// A new session that replays `log` from its first tick, its end record
// kept aside and the session's records to follow its last.
void replay_session(log_reader log, bool opened) {
  s.line.reset();
  s.log = std::move(log);
  s.opened_digest = s.log.end_digest();
  s.log.go_on();
  s.opened = opened;
  new_session(session_state::playing);
}

// Puts back a tail where it was cut off; the ticks since, which had no
// input, give way to it. The world is then the log's end.
void give_back(timeline::tail&& t) {
  s.line->seek_to(t.position());
  s.line->cut();
  s.line->restore(std::move(t));
  s.line->to_end();
}
}  // namespace

void session_program_version(const std::string& version) { s.version = version; }

void session_live(record_from from) {
  std::string bytes;
  session_log::encode(header_now(), bytes);
  if (from == record_from::this_world) session_log::encode(save_world(), bytes);
  s.line.reset();
  s.log.parse(std::move(bytes));
  s.opened = false;
  new_session(session_state::live);
  if (s.edge.arm_timer != nullptr) show_start(session_state::live);
}

bool session_open_scene(const std::string& name, std::string& problem, void (*replacing)()) {
  scene_choice choice;
  if (!parse_scene(name, choice, problem)) {
    problem = "quarkwell: " + problem;
    return false;
  }
  if (replacing != nullptr) replacing();
  session_take_over();
  make_chosen_scene(choice);
  session_live(record_from::this_world);
  return true;
}

void session_new_world() {
  session_take_over();
  start_world();
  session_live(record_from::program_start);
}

void session_replay(log_reader log) {
  replay_session(std::move(log), true);
  if (s.edge.arm_timer != nullptr) show_start(session_state::playing);
}

void session_go_on(log_reader log) {
  replay_session(std::move(log), false);
  s.line->to_end();
  pause();
  warn_if_not_recorded_end();
  want_frame();
}

void session_begin(const session_edge& e) {
  s.edge = e;
  s.shown_title.clear();
  if (!s.line) {
    session_live(record_from::program_start);
    return;
  }
  use_host();
  show_start(s.state);
}

bool session_record(const std::string& path, std::string& problem) {
  return s.files.record(path, s.log, s.state == session_state::live, problem);
}

bool session_recording() { return s.files.recording(); }

bool session_end_recording(std::string& line) {
  return s.files.end_recording(quiet_end_digest, line);
}

void session_discard_recording() { s.files.discard_recording(); }

void session_keep(const std::string& folder, const std::string& problem) {
  s.files.keep_in(folder, problem);
}

std::string session_end_keeping() { return s.files.end_keeping(quiet_end_digest); }

void session_input(const input_event& e) {
  // While a replay plays the rest of the input is dropped.
  if (s.held || !s.line || own_key(e) || s.state != session_state::live) return;
  live_input(e);
}

const std::vector<std::size_t>& session_input_ticks() {
  if (s.input_ticks_at != s.changes) {
    s.input_ticks = s.log.input_ticks();
    s.input_ticks_at = s.changes;
  }
  return s.input_ticks;
}

bool session_timer_ticks(int value) { return is_tick_timer(value); }

void session_timer(int value) {
  if (!is_tick_timer(value)) {
    if (s.note.expire((value - 1) / 2)) show_title();
    return;
  }
  if (s.held || value != tick_timer(s.generation) || !s.line) return;
  if (s.state == session_state::live) {
    live_tick();
    arm();
    return;
  }
  for (int i = 0; i < (s.speed > 0 ? 1 << s.speed : 1); ++i)
    if (!s.line->forward()) {
      end_of_log();
      return;
    }
  show_title();
  arm();
}

void session_hold() { s.held = true; }

// The timers armed before the hold are stale: a new chain starts.
void session_release() {
  if (!s.held) return;
  s.held = false;
  ++s.generation;
  arm();
  want_frame();
}

std::string session_log_bytes() { return s.line ? log_ending(end_digest()) : std::string(); }

std::size_t session_changes() { return s.changes; }

bool session_replaying() { return replaying(); }
bool session_paused() { return replaying() && s.state == session_state::paused; }

void session_toggle_pause() {
  if (!replaying()) return;
  if (s.state == session_state::playing) {
    pause();
    return;
  }
  // Paused at the log's end, play goes on live.
  if (s.line->tick() == s.line->ticks()) {
    end_of_log();
    return;
  }
  become(session_state::playing);
}

void session_step(int ticks) {
  if (!replaying()) return;
  pause();
  const std::size_t now = s.line->tick();
  const std::size_t back = ticks < 0 ? static_cast<std::size_t>(-ticks) : 0;
  session_seek(back > 0 ? (back > now ? 0 : now - back) : now + static_cast<std::size_t>(ticks));
}

void session_seek(std::size_t tick) {
  if (!replaying()) return;
  s.line->seek(tick);
  want_frame();
  show_title();
}

void session_speed(int change) {
  if (!replaying()) return;
  s.speed = std::max(slowest, std::min(fastest, s.speed + change));
  show_title();
}

int session_speed_exponent() { return s.speed; }

void session_take_over() {
  if (replaying()) go_live();
}

void session_look_back() {
  if (!s.line) return;
  if (replaying())
    pause();
  else
    become(session_state::paused);
}

// Undo takes back the latest step: a take-over when none of the inputs
// left in the log follows it (its dropped part comes back, and the world
// goes on live at the log's end), else the latest input.
bool session_undo() {
  if (!s.line || s.state != session_state::live) return false;
  const std::vector<std::size_t> inputs = s.log.input_positions();
  if (!s.taken_over.empty() && (inputs.empty() || inputs.back() < s.taken_over.back().position())) {
    const std::size_t at = s.taken_over.back().position();
    give_back(std::move(s.taken_over.back()));
    s.taken_over.pop_back();
    s.redo.push_back(undone{std::nullopt, at});
  } else if (!inputs.empty()) {
    s.line->seek_to(inputs.back());
    s.redo.push_back(undone{s.line->cut(), 0});
  } else {
    set_note("nothing to undo");
    return false;
  }
  log_changed();
  want_frame();
  return true;
}

bool session_redo() {
  if (!s.line || s.state != session_state::live) return false;
  if (s.redo.empty()) {
    set_note("nothing to redo");
    return false;
  }
  undone step = std::move(s.redo.back());
  s.redo.pop_back();
  if (step.tail) {
    give_back(std::move(*step.tail));
  } else {
    // The take-over again, at the same world.
    s.line->seek_to(step.take_over_at);
    s.taken_over.push_back(s.line->cut());
  }
  log_changed();
  want_frame();
  return true;
}

std::size_t session_tick() { return s.line ? s.line->tick() : 0; }
std::size_t session_ticks() { return s.line ? s.line->ticks() : 0; }

const std::vector<double>& session_energies() {
  static const std::vector<double> none;
  return s.line ? s.line->energies() : none;
}

std::size_t session_checkpoint_bytes() { return s.line ? s.line->checkpoint_bytes() : 0; }

std::string session_title() {
  title_facts at;
  if (replaying()) {
    at.replaying = true;
    at.paused = s.state == session_state::paused;
    at.tick = s.line->tick();
    at.ticks = s.line->ticks();
    at.speed = s.speed;
  }
  return title_text(at, s.note.text());
}

// The session, written once for every edge. Every session keeps
// its own log in memory from its first tick, and the world is always what
// that log replays to: live input and ticks are written to it and then
// replayed. So the session is a timeline: a replay of itself to look back
// in, take over, undo and redo, and save at any time. An edge fills
// `session_edge` with what only it can do and hands every input event and
// every timer it was asked for to the functions below; they fill the host
// seam for the core.
//
// While a replay plays the log owns the world, so the keys steer the replay;
// live, the keys the world's handlers leave alone move in time: look back,
// undo, redo, save (input/keys.h has them all). Played on to its end, or
// with space at its end, the world goes on live, and the timeline stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/event.h"
#include "record/log_reader.h"

struct session_edge {
  // The draw window's own client size, pixels.
  int (*draw_width)();
  int (*draw_height)();
  // Calls session_timer(value) once, after `ms` milliseconds.
  void (*arm_timer)(int ms, int value);
  // While on, frames are drawn whenever the loop is free (see world/host.h).
  void (*idle_frames)(bool on);
  // The draw window's title.
  void (*set_title)(const char* title);
  // A line "digest <hex>" when a replay ends, and the one-line messages of
  // the session (warnings, logs that could not be written).
  void (*show_digest)(const char* line);
  void (*say)(const char* line);
  // Keeps a saved session's log, `size` bytes, where the edge keeps files;
  // null: a file in the user's data folder (see saved_session_path).
  void (*keep_log)(const char* bytes, std::size_t size);
};

// The program's version, for the header of every log the session writes.
void session_program_version(const std::string& version);

// How a session starts: from the world as the program starts it, or from
// the world as it is, which its log's world record then holds.
enum class record_from { program_start, this_world };

// A new session, live, on the world as it is (which must be the program's
// start for program_start); the previous session and its timeline go.
void session_live(record_from from);
// A new live session on a ready-made world, named as on the command line
// ("gas:1000"): false, with the line why, and nothing changed, for a name
// that is none. Once the name is read, `replacing` (if any) is told that
// the session is about to go; then a replay is taken over, so that the
// session it leaves is as it stood.
bool session_open_scene(const std::string& name, std::string& problem,
                        void (*replacing)() = nullptr);
// A new live session on the world as the program starts it ("New"); a
// replay is taken over first.
void session_new_world();
// A new session that replays `log`, checked, at its recorded pace from its
// first tick; the draw window's size is the log's while it plays.
void session_replay(log_reader log);
// A new session over `log`, checked, that goes on from its end: a paused
// replay of it there, the world as it was at its last tick, with the whole
// log behind it to look back over; played on or taken over, it goes on
// live. A log whose end record disagrees with that world gets the warning
// an opened log's end gets.
void session_go_on(log_reader log);
// Starts the session with the edge: the first frame and tick. Without
// session_live or session_replay before, a live session from the program's
// start.
void session_begin(const session_edge& edge);

// The recording, the kept session and saving: record/session_files.h.

// Every input event of the draw window, as the edge translated it.
void session_input(const input_event& e);
// The ticks before each input of the session's log, for the strip's marks.
const std::vector<std::size_t>& session_input_ticks();
// The edge's timer callback, and whether a timer of `value` is one of
// ticks (else it only ends a note in the title).
void session_timer(int value);
bool session_timer_ticks(int value);

// Holds the session where it is while a log is replayed beside it (see
// replay_aside): its timers do nothing and its input is dropped. Released,
// it goes on as it was: live, or the replay at the same tick, paused or
// playing.
void session_hold();
void session_release();

// The session's log so far, from its start, with an end record of the
// world its log ends with: what Ctrl+S saves.
std::string session_log_bytes();

// Counts every change of the session's log (a record written, a cut, a new
// session): while it stands still, the log is as it was.
std::size_t session_changes();

// The replay's controls, for the keys above and an edge's own buttons; each
// does nothing while live.
bool session_replaying();
bool session_paused();
void session_toggle_pause();
void session_step(int ticks);  // pauses, then that many ticks forward (back if negative)
void session_seek(std::size_t tick);
void session_speed(int change);  // +1 doubles, -1 halves
// The speed as a power of two, -3 to 3.
int session_speed_exponent();
void session_take_over();
// Live: looks back, undoes, redoes. Whether anything changed.
void session_look_back();
bool session_undo();
bool session_redo();
// The present tick, the log's ticks in all, and the total energy after each
// tick played so far.
std::size_t session_tick();
std::size_t session_ticks();
const std::vector<double>& session_energies();
// Memory the timeline's checkpoints take, bytes.
std::size_t session_checkpoint_bytes();
// "Quarkwell" while live, or "Quarkwell: replay M:SS.ss / M:SS.ss" (the
// present tick and the log's end, in ticks of the recorded interval), with
// the speed when it is not 1x (", 4x", ", 1/2x") and ", paused" while
// paused; for a few seconds after a save, what became of it.
std::string session_title();

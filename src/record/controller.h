// The course of a session, written once for every edge: the world live, the
// session recorded, a log replayed (played and paused, a tick forward or
// back, at a speed, at any tick) and taken over. An edge fills
// `session_edge` with what only it can do and hands every input event and
// every timer it was asked for to the functions below; they fill the host
// seam for the core.
//
// While a replay plays the log owns the world, so the keys steer the replay:
// space pauses and resumes, Right and Left go a tick forward and back (both
// pause first), Up and Down double and halve the speed (1/8 to 8 times the
// recorded pace), Home and End go to the log's start and end, and Return
// takes the world over. At the end of the log, played on, the world becomes
// the user's as when it is taken over.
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
};

// How a recording starts: from the world as the program starts it, or from
// the world as it is, which its log's world record then holds.
enum class record_from { program_start, this_world };

// Starts the session live on the world as it is, or, after session_replay,
// replaying; arms the first tick.
void session_begin(const session_edge& edge);

// Records the session to `path` from now on, or, while a replay plays, from
// the moment it is taken over (then always from this world). False when
// `path` cannot be written: `problem` holds the line, and nothing changed.
// The log's header names the program's `version`.
bool session_record(const std::string& path, const std::string& version, record_from from,
                    std::string& problem);
bool session_recording();
// No session took place (the windows never opened): the temporary file goes
// and the destination stays as it was.
void session_discard_recording();
// Ends the recording with the world's digest: the line to show ("digest
// <hex>", or why the log was not written). False if it was not written.
// With a replay that was never taken over no session was recorded, and
// `line` says so instead of giving a digest.
bool session_end_recording(std::string& line);

// Replays `log`, checked, at its recorded pace from its first tick; the
// draw window's size is the log's until the world is the user's again. A
// recording that runs must have been ended first: its log could not follow
// the world's jump.
void session_replay(log_reader log);

// Every input event of the draw window, as the edge translated it.
void session_input(const input_event& e);
// The edge's timer callback.
void session_timer(int value);

// Holds the session where it is while a log is replayed beside it (see
// replay_aside): its timers do nothing and its input is dropped. Released,
// it goes on as it was: live, or the replay at the same tick, paused or
// playing.
void session_hold();
void session_release();

// The replay's controls, for the keys above and an edge's own buttons; each
// does nothing when no replay plays.
bool session_replaying();
bool session_paused();
void session_toggle_pause();
void session_step(int ticks);  // pauses, then that many ticks forward (back if negative)
void session_seek(std::size_t tick);
void session_speed(int change);  // +1 doubles, -1 halves
// The speed as a power of two, -3 to 3.
int session_speed_exponent();
void session_take_over();
// The present tick, the log's ticks in all, and the total energy after each
// tick played so far.
std::size_t session_tick();
std::size_t session_ticks();
const std::vector<double>& session_energies();
// "Quarkwell", or while a replay plays "Quarkwell: replay M:SS.ss / M:SS.ss"
// (the present tick and the log's end, in ticks of the recorded interval)
// with ", paused" while paused.
std::string session_title();

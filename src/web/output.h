// What the program shows on the page beside its canvases, through output.js.
#pragma once

extern "C" {
// `text` in the page's element `id`.
void qw_show(const char* id, const char* text);
// The session's state, as one event "quarkwell-session" to the page's
// scripts (web/session_state.h).
void qw_session_state(const char* title, int replaying, int tick, int ticks, int paused, int speed);
// A new session is about to replace the present one, as one event
// "quarkwell-new-session"; `from_log` when it replays or goes on from a log.
void qw_new_session(int from_log);
// A finger on the scene: 0 lifted (or wandered), 1 down at (x, y) of the
// canvas, a right press in `fill_ms`, 2 held long enough, a right press.
void qw_finger(int state, int x, int y, int fill_ms);
// `size` bytes handed to the user as a download named `name`.
void qw_download(const char* bytes, int size, const char* name);
}

// The page's digest line and its message line.
inline void page_show_digest(const char* line) { qw_show("digest", line); }
inline void page_say(const char* line) { qw_show("message", line); }

// The session as the page's scripts see it: its title, whether a replay
// plays, and the replay's tick, length, pause and speed. Sent whole, as one
// event, whenever it may have changed; and, before another session replaces
// it, that one comes.
#pragma once

// The draw window's title is `title` from now on: the state is sent.
void title_changed(const char* title);
// Sends the state as it is now.
void publish_session();
// Says that a new session is about to replace the present one: from a log
// (opened, linked or kept) when `from_log`, else from a world.
void session_replacing(bool from_log);

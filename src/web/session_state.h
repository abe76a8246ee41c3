// The session as the page's scripts see it: its title, whether a replay
// plays, and the replay's tick, length, pause and speed. Sent whole, as one
// event, whenever it may have changed.
#pragma once

// The draw window's title is `title` from now on: the state is sent.
void title_changed(const char* title);
// Sends the state as it is now.
void publish_session();

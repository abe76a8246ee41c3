// What the page opens in place of the present session: a log to replay (a
// file opened or dropped, a link), a ready-made world, a new world, and a
// kept log to go on from. Each tells the page's scripts first
// (session_replacing), so that they keep the session it replaces, and
// clears the texts the session before showed.
#pragma once

#include <string>

// A log of `size` bytes named `name`: checked whole, then replayed at its
// recorded pace from its first tick. A bad log is reported as the desktop
// reports it and changes nothing.
void open_log(const char* bytes, int size, const char* name);
// A ready-made world, named as on the command line, opened live; a name
// that is none gets its line and changes nothing.
void open_scene(const char* name);
// "New": the world as the program starts it, live.
void new_world();
// A kept log of `size` bytes: checked whole, then gone on from its end,
// paused there, its world's digest shown. False when it cannot be read,
// with the reason at go_on_problem, and nothing changed.
bool go_on_from_log(const char* bytes, int size);
const std::string& go_on_problem();

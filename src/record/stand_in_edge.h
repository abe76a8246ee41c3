// An edge without a window, for what drives a session itself: the tests,
// the fuzz target and the bench. Its draw window has a chosen size, every
// timer it is asked for waits in a list until the driver fires it, and the
// titles, digest lines and messages it is given are kept.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "record/session.h"

namespace stand_in {
inline int w = 640;
inline int h = 480;
inline std::vector<std::pair<int, int>> timers;  // (ms, value), in the order armed
inline std::vector<std::string> titles, digests, said;

// The window's size back to 640 by 480, and every list empty.
void clear();
// Fires every tick timer armed so far, once, in order, as a loop would;
// the timers of notes stay.
void fire();
// Fires the first tick timer armed, if there is one.
bool fire_one();

extern const session_edge edge;
}  // namespace stand_in

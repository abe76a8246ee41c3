// One input event of the draw window, as data: every edge translates its
// window system's callbacks into these, a session log stores them, a replay
// hands them back, and `handle` passes each to its handler.
#pragma once

#include <cstdint>

enum class input_kind : std::uint8_t {
  key,      // a character key: keyPress
  special,  // a special key (arrows, modifiers, function keys): specKeyPress
  press,    // a mouse button pressed or released: click
  motion,   // the pointer moved with no button held: glide
};

struct input_event {
  input_kind kind = input_kind::motion;
  int code = 0;   // key: the character; special: the key code; press: the button
  int state = 0;  // press: state_down or state_up
  int x = 0;      // the pointer, pixels from the draw window's top-left
  int y = 0;
};

// Calls the handler of the event's kind with its arguments.
void handle(const input_event& e);

// Whether the event is input a user would take back: a key, or a button
// pressed; not a modifier key alone, a button's release or a motion.
bool takes_back(const input_event& e);

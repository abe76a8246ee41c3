// An input event as data: what the page's listeners make of a key, an
// arrow, a button or a pointer motion, and the one entry that logs it while
// a session is being recorded and hands it to the program's handler.
#pragma once

enum class input_kind { key, special, press, motion };

struct input_event {
  input_kind kind;
  int code;   // the key's character, the special key's code, or the button
  int state;  // press only: state_down or state_up
  int x, y;   // pointer position over the draw window, pixels
};

void take_input(const input_event& e);

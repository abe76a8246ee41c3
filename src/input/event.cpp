/*
 * Sends an input_event to the handler of its kind and decides which events count as a step to take
 * back.
 */
#include "input/event.h"

#include "input/arrows.h"
#include "input/codes.h"
#include "input/keyboard.h"
#include "input/mouse.h"

void handle(const input_event& e) {
  switch (e.kind) {
    case input_kind::key: keyPress(static_cast<unsigned char>(e.code), e.x, e.y); break;
    case input_kind::special: specKeyPress(e.code, e.x, e.y); break;
    case input_kind::press: click(e.code, e.state, e.x, e.y); break;
    case input_kind::motion: glide(e.x, e.y); break;
  }
}

bool takes_back(const input_event& e) {
  switch (e.kind) {
    case input_kind::key: return true;
    // Codes 112 to 117 give false; 111 and 118 give true.
    case input_kind::special: return e.code < key_first_modifier || e.code > key_last_modifier;
    case input_kind::press: return e.state == state_down;
    case input_kind::motion: return false;
  }
  // Reached only if kind holds a value outside its enumerators.
  return false;
}

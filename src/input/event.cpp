#include "input/event.h"

#include "input/arrows.h"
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

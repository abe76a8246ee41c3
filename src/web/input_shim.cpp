#include "web/input_shim.h"

#include "record/recording.h"

// The recording callbacks log only while a log is open; otherwise they just
// hand the call on.
void take_input(const input_event& e) {
  switch (e.kind) {
    case input_kind::key: record_keyPress(static_cast<unsigned char>(e.code), e.x, e.y); break;
    case input_kind::special: record_specKeyPress(e.code, e.x, e.y); break;
    case input_kind::press: record_click(e.code, e.state, e.x, e.y); break;
    case input_kind::motion: record_glide(e.x, e.y); break;
  }
}

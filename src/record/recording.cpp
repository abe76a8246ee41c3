#include "record/recording.h"

#include "input/arrows.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "world/host.h"
#include "world/tick.h"

namespace {
using session_log::kind;
using session_log::record;

log_writer* out = nullptr;
int written_width = 0;
int written_height = 0;

void put(kind what, int code, int state, int x, int y) {
  if (out != nullptr) out->write(record{what, code, state, x, y, 0});
}

// The size the handler or the tick is about to ask the host for.
void note_size() {
  const int w = host.draw_width();
  const int h = host.draw_height();
  if (w == written_width && h == written_height) return;
  written_width = w;
  written_height = h;
  put(kind::size, 0, 0, w, h);
}
}  // namespace

void start_recording(log_writer* log, int width, int height) {
  out = log;
  written_width = width;
  written_height = height;
}

void record_keyPress(unsigned char key, int x, int y) {
  put(kind::key, key, 0, x, y);
  keyPress(key, x, y);
}

void record_specKeyPress(int key, int x, int y) {
  put(kind::special, key, 0, x, y);
  specKeyPress(key, x, y);
}

void record_click(int button, int state, int x, int y) {
  note_size();
  put(kind::press, button, state, x, y);
  click(button, state, x, y);
}

void record_glide(int x, int y) {
  put(kind::motion, 0, 0, x, y);
  glide(x, y);
}

void record_instant(int value) {
  note_size();
  put(kind::tick, 0, 0, 0, 0);
  if (out != nullptr) out->flush();
  instant(value);
}

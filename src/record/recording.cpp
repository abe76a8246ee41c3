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

void put(const record& r) {
  if (out != nullptr) out->write(r);
}

// The size the handler or the tick is about to ask the host for.
void note_size() {
  const int w = host.draw_width();
  const int h = host.draw_height();
  if (w == written_width && h == written_height) return;
  written_width = w;
  written_height = h;
  record r;
  r.what = kind::size;
  r.x = w;
  r.y = h;
  put(r);
}
}  // namespace

void start_recording(log_writer* log, int width, int height) {
  out = log;
  written_width = width;
  written_height = height;
}

void record_keyPress(unsigned char key, int x, int y) {
  record r;
  r.what = kind::key;
  r.code = key;
  r.x = x;
  r.y = y;
  put(r);
  keyPress(key, x, y);
}

void record_specKeyPress(int key, int x, int y) {
  record r;
  r.what = kind::special;
  r.code = key;
  r.x = x;
  r.y = y;
  put(r);
  specKeyPress(key, x, y);
}

void record_click(int button, int state, int x, int y) {
  note_size();
  record r;
  r.what = kind::press;
  r.code = button;
  r.state = state;
  r.x = x;
  r.y = y;
  put(r);
  click(button, state, x, y);
}

void record_glide(int x, int y) {
  record r;
  r.what = kind::motion;
  r.x = x;
  r.y = y;
  put(r);
  glide(x, y);
}

void record_instant(int value) {
  note_size();
  record r;
  r.what = kind::tick;
  put(r);
  if (out != nullptr) out->flush();
  instant(value);
}

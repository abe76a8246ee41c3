/*
 * Logs input and ticks ahead of their effect, so a size record precedes the press or tick that
 * needs it. The log pointer and last written size are shared by all calls.
 */
#include "record/recording.h"

#include "world/host.h"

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
  // Without a log the remembered size still changes; start_recording() sets it anew.
  if (w == written_width && h == written_height) return;
  written_width = w;
  written_height = h;
  put(record{kind::size, 0, 0, w, h, 0});
}
}  // namespace

void start_recording(log_writer* log, int width, int height) {
  out = log;
  written_width = width;
  written_height = height;
}

void take_input(const input_event& e) {
  if (out != nullptr) {
    if (e.kind == input_kind::press) note_size();
    put(session_log::event_record(e));
  }
  handle(e);
}

void record_tick() {
  note_size();
  put(record{kind::tick, 0, 0, 0, 0, 0});
  if (out != nullptr) out->flush();
}

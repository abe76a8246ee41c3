/*
 * Keeps one flag, so that repeated requests between two frames reach the host once.
 */
#include "world/frame_due.h"

#include "world/host.h"

namespace {
bool due = false;
}  // namespace

void want_frame() {
  if (due) return;
  due = true;
  host.idle_frames(true);
}

bool frame_due() { return due; }

void frame_drawn() {
  due = false;
  host.idle_frames(false);
}

// "Save video" (video.js): the session's log as it stands when the video
// begins, the whole of it, replayed beside the held session a tick at a
// time, each tick drawn on the canvases for the page to take as a frame.
#include <emscripten/emscripten.h>

#include <optional>
#include <utility>

#include "record/log_reader.h"
#include "record/replay.h"
#include "record/session.h"
#include "web/canvas.h"

namespace {
std::optional<replay_aside> aside;
}  // namespace

extern "C" {
// The session's ticks so far.
EMSCRIPTEN_KEEPALIVE int web_video_ticks() { return static_cast<int>(session_ticks()); }

// Holds the session and starts its log's world beside it, at tick 0: its
// ticks, or -1 with a video already begun.
EMSCRIPTEN_KEEPALIVE int web_video_begin() {
  if (aside) return -1;
  log_reader log;
  if (!log.parse(session_log_bytes())) return -1;
  session_hold();
  aside.emplace(std::move(log));
  return static_cast<int>(aside->ticks());
}

// The log's timer interval, milliseconds.
EMSCRIPTEN_KEEPALIVE int web_video_interval() { return aside ? aside->interval() : 0; }

// Runs the next tick and draws it: 0, drawing nothing, after the last.
EMSCRIPTEN_KEEPALIVE int web_video_frame() {
  if (!aside || !aside->forward()) return 0;
  draw_frame();
  return 1;
}

// The world and the session as they were before web_video_begin.
EMSCRIPTEN_KEEPALIVE void web_video_end() {
  aside.reset();
  session_release();
}
}

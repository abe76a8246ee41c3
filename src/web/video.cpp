#include "web/video.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <utility>

#include "record/controller.h"
#include "record/replay.h"
#include "web/canvas.h"

namespace {
std::optional<log_reader> kept;
std::optional<replay_aside> aside;
}  // namespace

void keep_for_video(log_reader log) { kept = std::move(log); }

extern "C" {
// The kept log's ticks; -1 with none.
EMSCRIPTEN_KEEPALIVE int web_video_ticks() { return kept ? static_cast<int>(kept->ticks()) : -1; }

// Holds the session and starts the kept log's world beside it, at tick 0:
// its ticks, or -1 with no log or a video already begun.
EMSCRIPTEN_KEEPALIVE int web_video_begin() {
  if (!kept || aside) return -1;
  session_hold();
  aside.emplace(*kept);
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

/*
 * Steps a replay of the session's log beside the held session. `aside` is also the mark of a video
 * in progress: begin_video fills it, video_frame advances it, and end_video empties it, without
 * which no other video can begin.
 */
#include "web/video_frames.h"

#include <optional>
#include <utility>

#include "record/log_reader.h"
#include "record/replay.h"
#include "record/session.h"
#include "web/canvas.h"

namespace {
std::optional<replay_aside> aside;
}  // namespace

int begin_video() {
  if (aside) return -1;
  log_reader log;
  // Parsed before the session is held, so a failure here leaves nothing to release.
  if (!log.parse(session_log_bytes())) return -1;
  session_hold();
  aside.emplace(std::move(log));
  return static_cast<int>(aside->ticks());
}

int video_interval() { return aside ? aside->interval() : 0; }

bool video_frame() {
  if (!aside || !aside->forward()) return false;
  draw_frame();
  return true;
}

void end_video() {
  // Undoes begin_video in reverse order: the replay goes first, then the session is released.
  aside.reset();
  session_release();
}

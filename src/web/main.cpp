// The page's program: the world as the desktop program starts it, the host
// seam filled with the page's timer, animation frames and canvas size, the
// scene canvas's input, and the session controls the page's button and file
// input call: recording a log to download, replaying an opened one.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "cli/options.h"
#include "input/event.h"
#include "record/log_reader.h"
#include "record/log_writer.h"
#include "record/recording.h"
#include "record/replay.h"
#include "record/session.h"
#include "web/canvas.h"
#include "web/events.h"
#include "world/frame_due.h"
#include "world/host.h"
#include "world/spawn.h"
#include "world/state.h"

extern "C" {
// page.js
void qw_show(const char* id, const char* text);
void qw_download(const char* bytes, int size, const char* name);
}

namespace {
// ---- the host seam

void timer_fired(void*);
void arm_tick(int ms) { emscripten_async_call(timer_fired, nullptr, ms); }

bool frame_asked = false;
EM_BOOL animation_frame(double, void*) {
  frame_asked = false;
  draw_frame();
  frame_drawn();
  return false;
}
// A frame is drawn on the browser's next repaint while one is due; with
// none due, the page does nothing until the next tick or event.
void idle_frames(bool on) {
  if (!on || frame_asked) return;
  frame_asked = true;
  emscripten_request_animation_frame(animation_frame, nullptr);
}

constexpr host_api page_host = {scene_width, scene_height, arm_tick, idle_frames};
// While a replay lasts, the draw window's size is the log's.
constexpr host_api replaying_host = {replayed_width, replayed_height, arm_tick, idle_frames};

// ---- sessions

// The log lives in the page's memory file system until it is downloaded.
constexpr const char* log_path = "/session.qwl";
log_writer recording_log;
bool recording = false;

log_reader replay_log;
std::optional<replay> player;

void take_scene_input(const input_event& e) {
  // A replay takes input only once its log has ended, as on the desktop.
  if (!player) take_input(e);
}

// The tick, through the recording callback (which logs it only while a log
// is open); while a replay lasts, its next step instead. At the end of the
// log the world is the user's: the canvas's own size and the ordinary tick.
void timer_fired(void*) {
  if (!player) {
    record_instant(0);
    return;
  }
  if (player->step()) return;
  qw_show("digest", digest_line(player->digest()).c_str());
  qw_show("message", replay_end_warning(*player, replay_log).c_str());
  player.reset();
  host = page_host;
  host.arm_tick(delay);
}

void stop_recording() {
  recording = false;
  std::uint64_t digest = 0;
  if (!end_recording(recording_log, digest)) {
    qw_show("message", not_written_line(recording_log).c_str());
    return;
  }
  qw_show("digest", digest_line(digest).c_str());
  std::ifstream in(log_path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  qw_download(bytes.data(), static_cast<int>(bytes.size()), "session.qwl");
}
}  // namespace

extern "C" {
// The record button: starts a recording from the world as the program
// starts it, or ends the one running. Whether one is running now.
EMSCRIPTEN_KEEPALIVE int web_record() {
  if (recording) {
    stop_recording();
    return 0;
  }
  player.reset();
  host = page_host;
  start_world();
  want_frame();
  qw_show("digest", "");
  qw_show("message", "");
  if (!begin_recording(recording_log, log_path, program_version())) {
    qw_show("message", cannot_record_line(recording_log).c_str());
    return 0;
  }
  recording = true;
  return 1;
}

// An opened or dropped log, `size` bytes, named `name`: checked whole, then
// replayed at its recorded pace from the next tick on. A bad log is
// reported as the desktop reports it and changes nothing.
EMSCRIPTEN_KEEPALIVE void web_open_log(const char* bytes, int size, const char* name) {
  log_reader checked;
  if (!checked.parse(std::string(bytes, static_cast<std::size_t>(size)))) {
    qw_show("message", log_problem_line(name, checked.error()).c_str());
    return;
  }
  if (recording) stop_recording();
  player.reset();
  replay_log = std::move(checked);
  const std::string warning =
      replay_log.warning().empty() ? std::string() : log_warning_line(name, replay_log.warning());
  qw_show("digest", "");
  qw_show("message", warning.c_str());
  host = replaying_host;
  player.emplace(replay_log);
  want_frame();
}
}

int main() {
  host = page_host;
  listen_to_scene(take_scene_input);
  spawn_particle(0, 0);
  want_frame();
  host.arm_tick(delay);
  return 0;
}

#include "web/page_edge.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>

#include "cli/options.h"
#include "input/event.h"
#include "physics/pairs.h"
#include "record/session.h"
#include "web/canvas.h"
#include "web/events.h"
#include "web/output.h"
#include "web/present_log.h"
#include "web/session_state.h"
#include "world/frame_due.h"
#include "world/spawn.h"

namespace {
// The timer's value rides in the callback's argument.
void page_timer_fired(void* value) {
  session_timer(static_cast<int>(reinterpret_cast<std::intptr_t>(value)));
}
void page_arm_timer(int ms, int value) {
  emscripten_async_call(page_timer_fired, reinterpret_cast<void*>(std::intptr_t{value}), ms);
}

bool frame_asked = false;
EM_BOOL animation_frame(double, void*) {
  frame_asked = false;
  draw_frame();
  frame_drawn();
  return false;
}
// A frame is drawn on the browser's next repaint while one is due; with
// none due, the page does nothing until the next timer or event.
void page_idle_frames(bool on) {
  if (!on || frame_asked) return;
  frame_asked = true;
  emscripten_request_animation_frame(animation_frame, nullptr);
}

constexpr session_edge page_edge = {scene_width,      scene_height,  page_arm_timer,
                                    page_idle_frames, title_changed, page_show_digest,
                                    page_say,         save_log_file};

// A key may change the replay's speed, which its title does not show.
void page_input(const input_event& e) {
  session_input(e);
  if (session_replaying() && (e.kind == input_kind::key || e.kind == input_kind::special))
    publish_session();
}

int pair_threads = 1;
}  // namespace

void start_page() {
  // The build with threads takes a thread a core; the other, one.
  pair_threads = use_pair_threads_from_environment();
  listen_to_scene(page_input);
  session_program_version(program_version());
  start_world();
  session_begin(page_edge);
  publish_session();
}

int page_threads() { return pair_threads; }

// The page's program: the world as the desktop program starts it and the
// session (record/session.h), with the page's timers,
// animation frames, canvas size and texts as its edge, and the page's input
// (events.cpp) handed to it; the pair loop on every core the build can use.
// The functions the page calls: a log opened for replay, the help's keys,
// the ready-made worlds, and the timeline's controls (and, in link.cpp, the
// links; in present_log.cpp, the present session's log; in events.cpp, the
// buttons for the keys).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/options.h"
#include "input/event.h"
#include "input/keys.h"
#include "physics/pairs.h"
#include "record/log_reader.h"
#include "record/messages.h"
#include "record/session.h"
#include "web/canvas.h"
#include "web/events.h"
#include "web/output.h"
#include "web/present_log.h"
#include "web/session_state.h"
#include "world/frame_due.h"
#include "world/scenes.h"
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

void page_show_digest(const char* line) { qw_show("digest", line); }
void page_say(const char* line) { qw_show("message", line); }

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

// Another world replaced this one: the texts go.
void clear_texts() {
  page_show_digest("");
  page_say("");
}

// `text` as a JSON string: quoted, its quotes, backslashes and control
// characters escaped.
std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}
}  // namespace

extern "C" {
// An opened or dropped log, `size` bytes, named `name`: checked whole, then
// replayed at its recorded pace from its first tick. A bad log is reported
// as the desktop reports it and changes nothing.
EMSCRIPTEN_KEEPALIVE void web_open_log(const char* bytes, int size, const char* name) {
  log_reader checked;
  if (!checked.parse(std::string(bytes, static_cast<std::size_t>(size)))) {
    page_say(log_problem_line(name, checked.error()).c_str());
    return;
  }
  session_replacing(true);
  page_show_digest("");
  page_say(checked.warning().empty() ? "" : log_warning_line(name, checked.warning()).c_str());
  session_replay(std::move(checked));
  publish_session();
}

// The help's rows, from the table of keys (input/keys.h), as JSON: a list of
// scopes, each {"heading", "rows"}, a row {"input", "effect", "keys"}: the
// keys that give it, none for the mouse, each {"key", "ctrl"} as the browser
// names it, its "name" in the help and, for a world key's button, a
// "caption".
EMSCRIPTEN_KEEPALIVE const char* web_keys_json() {
  static const std::string json = [] {
    std::string s = "[";
    for (const key_row& row : key_rows) {
      const bool first_of_scope = &row == key_rows || row.scope != (&row - 1)->scope;
      if (first_of_scope)
        s += std::string(&row == key_rows ? "" : "]},") +
             "{\"heading\":" + json_text(scope_heading(row.scope)) + ",\"rows\":[";
      else
        s += ",";
      s += "{\"input\":" + json_text(row_label(row)) + ",\"effect\":" + json_text(row.effect) +
           ",\"keys\":[";
      const char* comma = "";
      for (std::size_t i = 0; i < row.count; ++i) {
        bool ctrl = false;
        const std::string key = browser_key(row.inputs[i], ctrl);
        if (key.empty()) continue;
        const char* caption = row.scope == key_scope::live ? input_caption(row.inputs[i]) : nullptr;
        s += comma + ("{\"key\":" + json_text(key)) + ",\"ctrl\":" + (ctrl ? "true" : "false") +
             ",\"name\":" + json_text(input_name(row.inputs[i])) +
             (caption != nullptr ? ",\"caption\":" + json_text(caption) : "") + "}";
        comma = ",";
      }
      s += "]}";
    }
    return s + "]}]";
  }();
  return json.c_str();
}

// The ready-made worlds as JSON, a list of {"name", "description"}, in the
// order the command line lists them.
EMSCRIPTEN_KEEPALIVE const char* web_scenes_json() {
  static const std::string json = [] {
    std::string s = "[";
    for (const scene_info& scene : all_scenes)
      s += std::string(&scene == all_scenes ? "" : ",") + "{\"name\":" + json_text(scene.name) +
           ",\"description\":" + json_text(scene.description) + "}";
    return s + "]";
  }();
  return json.c_str();
}

// A ready-made world, named as on the command line, opened live: a replay
// is taken over first.
EMSCRIPTEN_KEEPALIVE void web_open_scene(const char* name) {
  std::string problem;
  scene_choice named;
  if (parse_scene(name, named, problem)) session_replacing(false);
  if (!session_open_scene(name, problem)) {
    page_say(problem.c_str());
    return;
  }
  clear_texts();
  want_frame();
}

// "New": the world as the program starts it, live; a replay is taken over
// first.
EMSCRIPTEN_KEEPALIVE void web_new_world() {
  session_replacing(false);
  session_new_world();
  clear_texts();
  want_frame();
}

// The threads the world's tick runs on.
EMSCRIPTEN_KEEPALIVE int web_threads() { return pair_threads; }

// The timeline's controls (the session's state comes as its event). The
// energies are read in place, until the next tick.
EMSCRIPTEN_KEEPALIVE int web_energy_count() { return static_cast<int>(session_energies().size()); }
EMSCRIPTEN_KEEPALIVE const double* web_energy_data() { return session_energies().data(); }
EMSCRIPTEN_KEEPALIVE void web_toggle_pause() { session_toggle_pause(); }
EMSCRIPTEN_KEEPALIVE void web_step(int ticks) { session_step(ticks); }
EMSCRIPTEN_KEEPALIVE void web_seek(int tick) {
  if (tick >= 0) session_seek(static_cast<std::size_t>(tick));
}
EMSCRIPTEN_KEEPALIVE void web_speed(int change) { session_speed(change); }
EMSCRIPTEN_KEEPALIVE void web_take_over() { session_take_over(); }
// After one of the page's controls acted: the session's state, sent.
EMSCRIPTEN_KEEPALIVE void web_publish_session() { publish_session(); }
}

int main() {
  // The build with threads takes a thread a core; the other, one.
  pair_threads = use_pair_threads_from_environment();
  listen_to_scene(page_input);
  session_program_version(program_version());
  start_world();
  session_begin(page_edge);
  publish_session();
  return 0;
}

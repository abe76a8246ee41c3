// Every function the program exports to the page's scripts, in one place,
// each a thin call into the web edge's concepts or the session; the page
// calls them only through program_api.js, which wraps each once. Texts and
// bytes handed back are read in place until the next call of the same kind.
#include <emscripten/emscripten.h>

#include <cstddef>

#include "record/link.h"
#include "record/session.h"
#include "web/events.h"
#include "web/opening.h"
#include "web/page_edge.h"
#include "web/page_json.h"
#include "web/page_link.h"
#include "web/present_log.h"
#include "web/session_state.h"
#include "web/video_frames.h"

extern "C" {
// The session: its state sent as one event, its log's changes counted (a
// double: they outgrow an int), its log and what the list of kept sessions
// shows of it, and the threads its tick runs on.
EMSCRIPTEN_KEEPALIVE void web_publish_session() { publish_session(); }
EMSCRIPTEN_KEEPALIVE double web_session_changes() { return static_cast<double>(session_changes()); }
EMSCRIPTEN_KEEPALIVE const char* web_session_log() { return read_present_log().data(); }
EMSCRIPTEN_KEEPALIVE int web_session_log_size() { return static_cast<int>(present_log().size()); }
EMSCRIPTEN_KEEPALIVE const char* web_session_facts() { return present_facts_json().c_str(); }
EMSCRIPTEN_KEEPALIVE int web_threads() { return page_threads(); }

// Another session in the present one's place.
EMSCRIPTEN_KEEPALIVE void web_open_log(const char* bytes, int size, const char* name) {
  open_log(bytes, size, name);
}
EMSCRIPTEN_KEEPALIVE void web_open_scene(const char* name) { open_scene(name); }
EMSCRIPTEN_KEEPALIVE void web_new_world() { new_world(); }
EMSCRIPTEN_KEEPALIVE int web_go_on(const char* bytes, int size) {
  return go_on_from_log(bytes, size);
}
EMSCRIPTEN_KEEPALIVE const char* web_go_on_problem() { return go_on_problem().c_str(); }

// Saving: the present session's log, or a kept one, as a file.
EMSCRIPTEN_KEEPALIVE void web_save_log() { save_present_log(); }
EMSCRIPTEN_KEEPALIVE void web_save_kept_log(const char* bytes, int size) {
  save_log_file(bytes, static_cast<std::size_t>(size));
}

// The timeline's controls, and its energies.
EMSCRIPTEN_KEEPALIVE void web_toggle_pause() { session_toggle_pause(); }
EMSCRIPTEN_KEEPALIVE void web_seek(int tick) {
  if (tick >= 0) session_seek(static_cast<std::size_t>(tick));
}
EMSCRIPTEN_KEEPALIVE void web_speed(int change) { session_speed(change); }
EMSCRIPTEN_KEEPALIVE void web_take_over() { session_take_over(); }
EMSCRIPTEN_KEEPALIVE int web_energy_count() { return static_cast<int>(session_energies().size()); }
EMSCRIPTEN_KEEPALIVE const double* web_energy_data() { return session_energies().data(); }

// The buttons for the keys, and the tables of the help and the Worlds menu.
EMSCRIPTEN_KEEPALIVE void web_key(const char* key, int ctrl) { press_key(key, ctrl != 0); }
EMSCRIPTEN_KEEPALIVE const char* web_keys_json() { return keys_json().c_str(); }
EMSCRIPTEN_KEEPALIVE const char* web_scenes_json() { return scenes_json().c_str(); }

// Links.
EMSCRIPTEN_KEEPALIVE const char* web_link(const char* base, const char* deflated, int size) {
  return page_link(base, deflated, size).c_str();
}
EMSCRIPTEN_KEEPALIVE int web_link_read(const char* fragment) { return read_page_link(fragment); }
EMSCRIPTEN_KEEPALIVE const char* web_link_data() { return linked_log().data(); }
EMSCRIPTEN_KEEPALIVE int web_link_size() { return static_cast<int>(linked_log().size()); }
EMSCRIPTEN_KEEPALIVE int web_link_log_limit() { return static_cast<int>(link_log_limit); }
EMSCRIPTEN_KEEPALIVE void web_link_refused(const char* problem) { refuse_link(problem); }

// "Save video".
EMSCRIPTEN_KEEPALIVE int web_video_ticks() { return static_cast<int>(session_ticks()); }
EMSCRIPTEN_KEEPALIVE int web_video_begin() { return begin_video(); }
EMSCRIPTEN_KEEPALIVE int web_video_interval() { return video_interval(); }
EMSCRIPTEN_KEEPALIVE int web_video_frame() { return video_frame() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void web_video_end() { end_video(); }
}

#include "web/present_log.h"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

#include "physics/digest.h"
#include "record/log_reader.h"
#include "record/messages.h"
#include "record/session.h"
#include "web/output.h"
#include "web/session_state.h"
#include "world/state.h"

namespace {
// The log as it stood at the last call, read in place until the next.
std::string present;
// Why the last stored log could not be gone on from.
std::string refused;
std::string facts;
}  // namespace

void save_log_file(const char* bytes, std::size_t size) {
  qw_download(bytes, static_cast<int>(size), "session.qwl");
  log_reader saved;
  if (saved.parse(std::string(bytes, size)) && saved.end_digest())
    qw_show("digest", digest_line(*saved.end_digest()).c_str());
}

extern "C" {
// The session's log from its start to now, at web_session_log, of
// web_session_log_size bytes; looking back in a replay, still the whole of
// it.
EMSCRIPTEN_KEEPALIVE const char* web_session_log() {
  present = session_log_bytes();
  return present.data();
}
EMSCRIPTEN_KEEPALIVE int web_session_log_size() { return static_cast<int>(present.size()); }

// "Save log": the session's log so far, as a file.
EMSCRIPTEN_KEEPALIVE void web_save_log() {
  present = session_log_bytes();
  save_log_file(present.data(), present.size());
}

// Moves whenever the session's log changes (a double: it outgrows an int).
EMSCRIPTEN_KEEPALIVE double web_session_changes() { return static_cast<double>(session_changes()); }

// A stored session's log, `size` bytes: checked whole, then gone on from
// its end, paused there. 0 when it cannot be read, with the reason at
// web_go_on_problem, and nothing changed.
EMSCRIPTEN_KEEPALIVE int web_go_on(const char* bytes, int size) {
  log_reader stored;
  if (!stored.parse(std::string(bytes, static_cast<std::size_t>(size)))) {
    refused = stored.error();
    return 0;
  }
  session_replacing(true);
  qw_show("message", "");
  session_go_on(std::move(stored));
  // The world gone on from, as a replay's end shows it.
  qw_show("digest", digest_line(particles_digest(particles)).c_str());
  return 1;
}
EMSCRIPTEN_KEEPALIVE const char* web_go_on_problem() { return refused.c_str(); }

// What the page's list of kept sessions shows of the present one, as JSON:
// {"ticks", "ms": their length in the recorded interval, "particles": the
// world's now, "inputs": how many the log holds}.
EMSCRIPTEN_KEEPALIVE const char* web_session_facts() {
  const std::size_t ticks = session_ticks();
  facts = "{\"ticks\":" + std::to_string(ticks) +
          ",\"ms\":" + std::to_string(static_cast<unsigned long long>(ticks) * delay) +
          ",\"particles\":" + std::to_string(particles.size()) +
          ",\"inputs\":" + std::to_string(session_input_ticks().size()) + "}";
  return facts.c_str();
}

// A kept session's log, `size` bytes, handed to the user as Save log hands
// the present one.
EMSCRIPTEN_KEEPALIVE void web_save_kept_log(const char* bytes, int size) {
  save_log_file(bytes, static_cast<std::size_t>(size));
}
}

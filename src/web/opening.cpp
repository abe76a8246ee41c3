/*
 * Replaces the present session with a replay, a ready-made world, a new world or the end of a kept
 * log. A log is parsed whole before anything is touched, so a refused one leaves the present
 * session as it was. The page's scripts are told through session_replacing while the old session
 * can still be read, and only then is it replaced.
 */
#include "web/opening.h"

#include <cstddef>
#include <utility>

#include "physics/digest.h"
#include "record/log_reader.h"
#include "record/messages.h"
#include "record/session.h"
#include "web/output.h"
#include "web/session_state.h"
#include "world/frame_due.h"
#include "world/state.h"

namespace {
// Why the last kept log could not be gone on from.
std::string refused;
}  // namespace

void open_log(const char* bytes, int size, const char* name) {
  log_reader checked;
  if (!checked.parse(std::string(bytes, static_cast<std::size_t>(size)))) {
    page_say(log_problem_line(name, checked.error()).c_str());
    return;
  }
  session_replacing(true);
  page_show_digest("");
  // The warning is read before `checked` is moved away. With no warning an empty line is still
  // sent, which clears the old message.
  page_say(checked.warning().empty() ? "" : log_warning_line(name, checked.warning()).c_str());
  session_replay(std::move(checked));
  publish_session();
}

void open_scene(const char* name) {
  std::string problem;
  // The announcement goes in as a callback, so that a name that is none can be refused without the
  // page hearing of a new session.
  if (!session_open_scene(name, problem, [] { session_replacing(false); })) {
    page_say(problem.c_str());
    return;
  }
  page_show_digest("");
  page_say("");
  want_frame();
}

void new_world() {
  session_replacing(false);
  session_new_world();
  page_show_digest("");
  page_say("");
  want_frame();
}

bool go_on_from_log(const char* bytes, int size) {
  log_reader kept;
  if (!kept.parse(std::string(bytes, static_cast<std::size_t>(size)))) {
    // Stays until the next refusal: a later success does not clear it, so it has meaning only
    // right after a false return.
    refused = kept.error();
    return false;
  }
  session_replacing(true);
  page_say("");
  // Must come before the digest below, which is computed from the global particles.
  session_go_on(std::move(kept));
  // The world gone on from, as a replay's end shows it.
  page_show_digest(digest_line(particles_digest(particles)).c_str());
  return true;
}

const std::string& go_on_problem() { return refused; }

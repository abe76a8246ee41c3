/*
 * Keeps only the title; the other values are asked of the session at each sending, so there is no
 * second copy to fall out of step.
 */
#include "web/session_state.h"

#include <string>

#include "record/session.h"
#include "web/output.h"

namespace {
std::string page_title = "Quarkwell";
}  // namespace

void title_changed(const char* now) {
  // Stored before publishing, so the event carries the new title.
  page_title = now;
  publish_session();
}

void publish_session() {
  qw_session_state(page_title.c_str(), session_replaying() ? 1 : 0,
                   static_cast<int>(session_tick()), static_cast<int>(session_ticks()),
                   session_paused() ? 1 : 0, session_speed_exponent());
}

void session_replacing(bool from_log) { qw_new_session(from_log ? 1 : 0); }

/*
 * Making a link and reading one both write to the same string, so page_link and linked_log return
 * the same storage and each new call overwrites what the last one left. A caller must take what it
 * needs before calling again.
 */
#include "web/page_link.h"

#include <cstddef>

#include "record/link.h"
#include "record/messages.h"
#include "web/output.h"

namespace {
// The last link made, or the deflated log a fragment carries.
std::string made;
}  // namespace

void refuse_link(const std::string& problem) {
  page_say(log_problem_line("link", problem).c_str());
}

const std::string& page_link(const char* base, const char* deflated, int size) {
  std::string problem;
  if (!make_link(base, std::string(deflated, static_cast<std::size_t>(size)), made, problem)) {
    // Drops whatever make_link left there, as an empty result is how the caller learns of the
    // refusal.
    made.clear();
    refuse_link(problem);
  }
  return made;
}

int read_page_link(const char* fragment) {
  std::string problem;
  switch (read_link_fragment(fragment, made, problem)) {
    case link_read::other: return 0;
    case link_read::read: return 1;
    case link_read::refused: break;
  }
  refuse_link(problem);
  return -1;
}

// Holds a log only after read_page_link has returned 1; after page_link it is the link's text.
const std::string& linked_log() { return made; }

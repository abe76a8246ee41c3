// The page's links (link.js): a link made of the session's log, and the
// fragment of the page's address read back to the deflated log it carries.
// The deflating is the browser's.
#include "record/link.h"

#include <emscripten/emscripten.h>

#include <string>

#include "record/messages.h"
#include "web/output.h"

namespace {
// The last link made, or the deflated log a fragment carries, for the page
// to read in place until the next call.
std::string made;

// A link's problem, as the desktop names a log's: "quarkwell: link: ...".
void refuse(const std::string& problem) {
  qw_show("message", log_problem_line("link", problem).c_str());
}
}  // namespace

extern "C" {
// The link to `base` that carries the log deflated to the `size` bytes at
// `deflated`; empty, with the message shown, when a page would not open it.
EMSCRIPTEN_KEEPALIVE const char* web_link(const char* base, const char* deflated, int size) {
  std::string problem;
  if (!make_link(base, std::string(deflated, static_cast<std::size_t>(size)), made, problem)) {
    made.clear();
    refuse(problem);
  }
  return made.c_str();
}

// A fragment of the page's address (without its '#'): 1 when it carries a
// deflated log, then at web_link_data; 0 when it is not a log's; -1 when it
// is refused, with the message shown.
EMSCRIPTEN_KEEPALIVE int web_link_read(const char* fragment) {
  std::string problem;
  switch (read_link_fragment(fragment, made, problem)) {
    case link_read::other: return 0;
    case link_read::read: return 1;
    case link_read::refused: break;
  }
  refuse(problem);
  return -1;
}
EMSCRIPTEN_KEEPALIVE const char* web_link_data() { return made.data(); }
EMSCRIPTEN_KEEPALIVE int web_link_size() { return static_cast<int>(made.size()); }

// What the page does not inflate a link beyond, and the line it shows for a
// link that does not inflate to a log.
EMSCRIPTEN_KEEPALIVE int web_link_log_limit() { return static_cast<int>(link_log_limit); }
EMSCRIPTEN_KEEPALIVE void web_link_refused(const char* problem) { refuse(problem); }
}

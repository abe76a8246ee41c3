// The page's links (link.js): a link made of the session's log, and the
// fragment of the page's address read back to the deflated log it carries.
// The deflating is the browser's; record/link.h has the format.
#pragma once

#include <string>

// The link to `base` that carries the log deflated to the `size` bytes at
// `deflated`; empty, with the message shown, when a page would not open it.
// Read in place until the next call.
const std::string& page_link(const char* base, const char* deflated, int size);
// A fragment of the page's address (without its '#'): 1 when it carries a
// deflated log, then at linked_log; 0 when it is not a log's; -1 when it is
// refused, with the message shown.
int read_page_link(const char* fragment);
const std::string& linked_log();
// A link refused for `problem`, as the desktop names a log's problem:
// "quarkwell: link: ...".
void refuse_link(const std::string& problem);

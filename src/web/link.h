// The page's links (link.js): the last log recorded or opened, which "Copy
// link" carries, and the fragment of the page's address read back to the
// deflated log it carries. The deflating is the browser's.
#pragma once

#include <string>

// `bytes` is the last log recorded or opened from now on (the caller
// publishes the session's state after).
void keep_log(std::string bytes);
// Its size in bytes, and how many logs were kept so far.
int kept_log_size();
int logs_kept();

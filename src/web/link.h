// The page's links (link.js): the last log recorded or opened, which "Copy
// link" carries, and the fragment of the page's address read back to the
// deflated log it carries. The deflating is the browser's.
#pragma once

#include <string>

// `bytes` is the last log recorded or opened from now on.
void keep_log(std::string bytes);
